#pragma once

#include "duel/duel_collaborators.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/animation/swapframes.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class EncounterController;

// One of the duel's action buttons. Its look follows three flags: whether the rules allow the
// action now, whether the duel or the tutorial has locked it, and whether the enemy's chain holds
// it. A press on an actionable button starts the turn.
class EncounterActionButton : public CustomButton, public virtual EncounterActionButtonInterface {
 public:
  static constexpr const char* kStateParameter = "State";
  static constexpr int kStateUnlocked = 0;
  static constexpr int kStateLocked = 2;
  static constexpr const char* kChainLockedParameter = "Locked";
  static constexpr float kLockedTrailValue = 0.48f;
  static constexpr float kUnlockedParticleSpeed = 0.6f;
  static constexpr float kLockedParticleSpeed = 0.1f;

  EncounterAction action = EncounterAction::None;
  engine::Ref<EncounterController> encounter_controller;
  // Integer "State" and the triggers "Action", "Enter", "Exit", "ExitLastFrame".
  engine::Ref<engine::Animator> button_animator;
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  engine::Ref<engine::SpriteRenderer> trail_renderer;
  engine::Color trail_saved_color;
  engine::Ref<engine::ParticleSystem> button_particle;
  engine::Ref<swapframes> render_animator;
  engine::Color locked_color{0.45f, 0.45f, 0.45f, 1};
  // The chain drawn over a chain-locked button (bool "Locked").
  engine::Ref<engine::Animator> item_lock_chain;
  bool can_perform = false;
  bool is_locked = true;
  bool is_chain_locked = false;
  bool hidden = false;

  // Unlocked, able and not chain-locked.
  virtual bool IsButtonActionable() const;
  void OnClick() override;
  void EvaluateState() override;
  void SetState(bool can_perform_now, bool locked, bool chain_locked, bool evaluate_state);
  void Lock() { is_locked = true; }
  void Unlock() { is_locked = false; }
  void HideButton();
  void ShowButton();
  // The hidden pose at once.
  void InstantHide();
  bool IsHidden() const { return hidden; }
  void AnimateAction();

  EncounterAction GetAction() const override { return action; }
  bool IsLocked() const override { return is_locked; }
  void SetLocked(bool locked) override { is_locked = locked; }
  void SetCanPerform(bool can) override { can_perform = can; }
  void SetChainLocked(bool chain_locked) override { is_chain_locked = chain_locked; }

  void Awake() override;
  void Start() override;

 private:
  void ApplyUnlockedLook();
  void ApplyLockedLook();
  void SetTrigger(const char* trigger);
  engine::Routine ShowChainLockNextFrame();

  engine::RoutineHandle chain_routine_;
};

// Clicks the button as a tap on it would (without the input manager): true when the press
// started a turn. For tools and tests that drive a duel.
bool PressActionButton(EncounterActionButton& button);

// Value replaced by `value` in hue, saturation, value space; alpha kept.
engine::Color WithHsvValue(engine::Color color, float value);

}  // namespace corvane
