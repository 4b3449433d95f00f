/*
 * Switches one sprite renderer between a resting, an action and a locked picture, and runs a
 * coroutine that flips through `anim` while play_animation is set. Awake must run before SetFrame,
 * because it finds the renderer and records the resting picture and the configured animation flag,
 * both of which FrameName::None restores.
 */
#include "foundation/animation/swapframes.h"

#include <utility>

namespace corvane {

void swapframes::Awake() {
  sprite_render = GetComponent<engine::SpriteRenderer>();
  if (call_to_action) {
    if (engine::ClipPlayer* const own = GetComponent<engine::ClipPlayer>()) call_to_action = own;
  }
  if (sprite_render) original = sprite_render->sprite;
  // SetFrame clears play_animation, so the configured value is kept here for the return to None.
  save_animation = play_animation;
}

void swapframes::Start() {
  if (play_animation) PlayAnimation();
}

void swapframes::Show(const std::string& sprite) {
  if (sprite_render) sprite_render->sprite = sprite;
}

void swapframes::SetFrame(const FrameName state) {
  play_animation = false;
  StopRoutine(flip_book_);
  switch (state) {
    case FrameName::None:
      play_animation = save_animation;
      Show(original);
      PlayAnimation();
      break;
    case FrameName::Action:
      Show(actionframe);
      StopCallToAction();
      break;
    case FrameName::Locked:
      Show(lockedframe);
      break;
    case FrameName::Animation:
      break;
  }
}

void swapframes::LoadSkinSprites(std::string skin_original, std::string skin_actionframe,
                                 std::string skin_lockedframe) {
  original = std::move(skin_original);
  actionframe = std::move(skin_actionframe);
  lockedframe = std::move(skin_lockedframe);
}

void swapframes::PlayAnimation() {
  StopRoutine(flip_book_);
  flip_book_ = StartRoutine(FlipBook());
}

engine::Routine swapframes::FlipBook() {
  while (play_animation) {
    co_await engine::WaitForSeconds{frame_per_sec};
    // An empty list keeps the routine polling, so pictures added later start to play.
    if (anim.empty() || !play_animation) continue;
    // At or past the last picture (the list may have shrunk): back to the first after the pause.
    if (frame_count >= static_cast<int>(anim.size()) - 1) {
      // With three pictures the count runs 0, 1, 2 and then wraps here, so the last picture stays
      // up for frame_per_sec plus delay_loop seconds.
      frame_count = 0;
      co_await engine::WaitForSeconds{delay_loop};
      if (!anim.empty()) Show(anim.front());
    } else {
      ++frame_count;
      Show(anim[static_cast<std::size_t>(frame_count)]);
    }
  }
}

void swapframes::PlayCallToAction() {
  if (call_to_action) call_to_action->Play(kPressMeClip);
}

void swapframes::StopCallToAction() {
  if (call_to_action) call_to_action->Play(kPressedClip);
}

}  // namespace corvane
