#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// A button that plays one of its clips, picked at random, on each click.
class AnimatedButton : public CustomButton {
 public:
  engine::Ref<engine::ClipPlayer> anim;
  std::vector<std::string> animation_name;

  void OnClick() override;

 private:
  bool reported_empty_ = false;
};

}  // namespace corvane
