#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sorting_group.h"

namespace corvane {

// Moves a drawing group between its own drawing layer and the layers kHideLayer and
// kHighlightLayer, as the bonus modes and reward sequences do with the duel's HUD.
class SortingGroupAnimator final : public engine::Component {
 public:
  // The group on this object unless another is set.
  engine::Ref<engine::SortingGroup> sorting_group;
  std::string defualt;

  void HideGroup();
  void HighlightGroup();
  void DefualtGroup();

  void Awake() override;

 private:
  void MoveTo(const std::string& layer);
};

}  // namespace corvane
