#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/animation/sorting_group_animator.h"

namespace corvane {

// A capped counter shown as a row of sprite slots: bullets, and through its subclasses shield
// uses and booster uses.
class AmmoController : public engine::Component {
 public:
  std::string ammo_sprite = "ammo_full";
  std::string empty_sprite = "ammo_empty";
  std::vector<engine::Ref<engine::SpriteRenderer>> ammo_pos;
  // Taken from the counter's own object when it wakes, unless the scene set one.
  engine::Ref<SortingGroupAnimator> group_animator;
  int count = 0;
  int visual_count = 0;
  int max_amount = 6;
  // Effect templates spawned on a slot that fills or empties; empty spawns nothing.
  engine::Template reload_pr;
  engine::Template release_pr;
  engine::Vec3 multiplayer_pos;

  void Awake() override;
  void Start() override;

  // Neither redraws the slots.
  void Add();
  void Remove();
  int GetAmount() const { return count; }
  // Clamps the target to 0..max_amount and steps toward it, redrawing after every step.
  void SetCount(int target);
  void UpdateCountVisual();
  // The highest full slot's position; asked only when count is at least 1.
  engine::Vec3 GetCurrentTrasform() const;
  // Move the counter's drawing group to the hidden layer and back to its own.
  void HideController();
  void DefualtController();
  bool hidden() const { return hidden_; }
  void MultiplayerPosition();

 protected:
  void ClearSlotsBeyondCapacity();

 private:
  bool hidden_ = false;
};

// Shield uses.
class ShieldController : public AmmoController {};

// Booster uses; its slots stay as the scene draws them at start-up.
class BoosterUseController : public AmmoController {
 public:
  void Start() override {}
};

// Marks a slot object.
class AmmoSprite : public engine::Component {};

}  // namespace corvane
