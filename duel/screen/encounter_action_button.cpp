/*
 * Runs one action button of the duel: whether a press counts, and how the button looks when locked
 * or free. A click passes two gates, the button's own three flags and then the controller's
 * readiness for a press, before it starts a turn. SetState stores the flags and EvaluateState
 * turns them into a look, with the chain lock taking precedence over the plain lock. Awake must
 * run before a look is applied, because both looks derive the trail's colour from the one saved
 * there.
 */
#include "duel/screen/encounter_action_button.h"

#include <algorithm>

#include "duel/turn/encounter_controller.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

}  // namespace

engine::Color WithHsvValue(engine::Color color, float value) {
  // The value is the largest channel; hue and saturation are ratios between the channels, so
  // scaling all three by the new value over the old is the conversion there and back.
  const float high = std::max({color.r, color.g, color.b});
  // Black has no ratios to keep and would divide by zero, so it becomes a grey of the wanted
  // value.
  if (high <= 0) return {value, value, value, color.a};
  // For example (1.0, 0.85, 0.45) with a value of 0.5 gives a scale of 0.5 and the colour (0.5,
  // 0.425, 0.225). Alpha is passed through unscaled.
  const float scale = value / high;
  return {color.r * scale, color.g * scale, color.b * scale, color.a};
}

// Tells whether this very press started a turn, by comparing the controller's state before and
// after the click. A press during a running turn gives false, and so does a refused one. The
// controller is looked up again afterwards, so the pointer from before the click is not relied on.
bool PressActionButton(EncounterActionButton& button) {
  const EncounterController* controller = Find<EncounterController>(button.engine());
  const bool was_in_turn = controller != nullptr && controller->IsinTurnProcess();
  button.OnClickWrapper();
  controller = Find<EncounterController>(button.engine());
  return !was_in_turn && controller != nullptr && controller->IsinTurnProcess();
}

void EncounterActionButton::Awake() {
  if (!button_animator) button_animator = GetComponent<engine::Animator>();
  if (!sprite_renderer) sprite_renderer = GetComponent<engine::SpriteRenderer>();
  // The trail's original colour is kept because locking overwrites it. Dimming starts from this
  // copy each time, so repeated locks do not darken the trail further. The trail renderer must be
  // assigned before Awake for its colour to be saved.
  if (engine::SpriteRenderer* trail = trail_renderer.get()) trail_saved_color = trail->color;
}

void EncounterActionButton::Start() {
  CustomButton::Start();
  encounter_controller = Find<EncounterController>(engine());
}

bool EncounterActionButton::IsButtonActionable() const {
  return !is_locked && can_perform && !is_chain_locked;
}

void EncounterActionButton::OnClick() {
  if (!IsButtonActionable()) {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    return;
  }
  EncounterController* controller = encounter_controller.get();
  // Covers a press that comes before Start has found the controller, or after the stored reference
  // has gone empty.
  if (controller == nullptr) controller = Find<EncounterController>(engine());
  // Between turns (the intro, a turn's tail, after the end) a press counts for nothing.
  if (controller == nullptr || !controller->IsWaitingForPress()) return;
  SetTrigger("Action");
  controller->StartProcessTurn(action);
  // Set after the turn has started, so a frame chosen during that call gives way to the pressed
  // one.
  if (swapframes* frames = render_animator.get()) frames->SetFrame(FrameName::Action);
}

void EncounterActionButton::SetTrigger(const char* trigger) {
  if (engine::Animator* animator_now = button_animator.get()) animator_now->SetTrigger(trigger);
}

void EncounterActionButton::AnimateAction() { SetTrigger("Action"); }

// Only the flag and the animation trigger change: the object stays active and the lock flags keep
// their values.
void EncounterActionButton::HideButton() {
  hidden = true;
  SetTrigger("Exit");
}

void EncounterActionButton::ShowButton() {
  hidden = false;
  SetTrigger("Enter");
}

void EncounterActionButton::InstantHide() {
  hidden = true;
  SetTrigger("ExitLastFrame");
}

// With evaluate_state false the new flags govern presses at once, while the old look stays until
// EvaluateState is next called.
void EncounterActionButton::SetState(bool can_perform_now, bool locked, bool chain_locked,
                                     bool evaluate_state) {
  can_perform = can_perform_now;
  is_locked = locked;
  is_chain_locked = chain_locked;
  if (evaluate_state) EvaluateState();
}

void EncounterActionButton::EvaluateState() {
  // A newer evaluation decides the chain's look, whatever an older one was about to do.
  StopRoutine(chain_routine_);
  if (is_chain_locked) {
    // An inactive object does not wait for the next frame; it takes the locked look and the chain
    // together, in the same order as the routine.
    if (game_object().active_in_hierarchy()) {
      chain_routine_ = StartRoutine(ShowChainLockNextFrame());
    } else {
      ApplyLockedLook();
      if (engine::Animator* chain = item_lock_chain.get()) {
        chain->SetBool(kChainLockedParameter, true);
      }
    }
    return;
  }
  // The chain is released before the other flags are weighed, so a button freed from its chain can
  // still end up with the locked look, just without the chain.
  if (engine::Animator* chain = item_lock_chain.get()) chain->SetBool(kChainLockedParameter, false);
  if (!can_perform || is_locked) {
    ApplyLockedLook();
  } else {
    ApplyUnlockedLook();
  }
}

engine::Routine EncounterActionButton::ShowChainLockNextFrame() {
  // The chain lands on a button that has already drawn its locked look.
  co_await engine::NextFrame{};
  ApplyLockedLook();
  if (engine::Animator* chain = item_lock_chain.get()) chain->SetBool(kChainLockedParameter, true);
}

void EncounterActionButton::ApplyUnlockedLook() {
  if (engine::Animator* animator_now = button_animator.get()) {
    animator_now->SetInteger(kStateParameter, kStateUnlocked);
  }
  if (swapframes* frames = render_animator.get()) frames->SetFrame(FrameName::None);
  if (engine::SpriteRenderer* icon = icon_renderer.get()) icon->color = kWhite;
  if (engine::SpriteRenderer* trail = trail_renderer.get()) trail->color = trail_saved_color;
  if (engine::ParticleSystem* particle = button_particle.get()) {
    particle->simulation_speed = kUnlockedParticleSpeed;
  }
  if (engine::SpriteRenderer* body = sprite_renderer.get()) body->color = kWhite;
}

void EncounterActionButton::ApplyLockedLook() {
  if (engine::Animator* animator_now = button_animator.get()) {
    animator_now->SetInteger(kStateParameter, kStateLocked);
  }
  if (swapframes* frames = render_animator.get()) frames->SetFrame(FrameName::Locked);
  if (engine::SpriteRenderer* icon = icon_renderer.get()) icon->color = locked_color;
  if (engine::SpriteRenderer* trail = trail_renderer.get()) {
    // The body and the icon take locked_color outright, but the trail keeps its own hue and is
    // only brought to a fixed brightness.
    trail->color = WithHsvValue(trail_saved_color, kLockedTrailValue);
  }
  if (engine::ParticleSystem* particle = button_particle.get()) {
    particle->simulation_speed = kLockedParticleSpeed;
  }
  if (engine::SpriteRenderer* body = sprite_renderer.get()) body->color = locked_color;
}

}  // namespace corvane
