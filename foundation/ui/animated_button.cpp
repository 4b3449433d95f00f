/*
 * Runs the base click first, then plays a randomly chosen clip if a player is set.
 */
#include "foundation/ui/animated_button.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace corvane {

void AnimatedButton::OnClick() {
  CustomButton::OnClick();
  if (animation_name.empty()) {
    // The flag limits the error to this button's first such click, so repeated clicks do not fill
    // the log.
    if (!reported_empty_) {
      engine::Log::Error("AnimatedButton \"" + name() + "\": animation_name is empty");
      reported_empty_ = true;
    }
    return;
  }
  const int index = engine().platform().random().Range(0, static_cast<int>(animation_name.size()));
  if (anim) anim->Play(animation_name[static_cast<std::size_t>(index)]);
}

}  // namespace corvane
