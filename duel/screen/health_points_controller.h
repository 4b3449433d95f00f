#pragma once

#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/screen/health_script.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/audio/audio_controller.h"

namespace corvane {

// A side's row of hearts. The logical hearts (`count`, used by the rules) and the pictures are
// kept apart: the rules change the count, the turn's indication changes the pictures when a
// bullet lands, and they meet again only when the row is sized. The units are the row's children
// with a HealthScript, in order.
class HealthPointsController : public engine::Component, public HealthPointsInterface {
 public:
  bool center_hp = true;
  // Makes one heart unit; copies grow a row that is sized past its units.
  engine::Template health_unit_go;
  float health_unit_offset = 0.7f;
  int count = 6;
  int max_amount = 6;
  std::string fullhp;
  std::string emptyhp;
  engine::Ref<engine::ClipPlayer> animatation;
  engine::Ref<AudioController> audio_controller;
  engine::Ref<SortingGroupAnimator> sorting_group;

  int GetCount() const override { return count; }
  int GetMaxHealth() const override { return max_amount; }
  void Add() override;
  // One heart per unit of `amount`, stopping at zero.
  void Remove(int amount = 1) override;
  // Leaves n full hearts of a full row; nothing when n reaches the row's size.
  void SetCount(int n) override;
  void SetMaxHealth(int m) override;
  void SetCentering(bool on) override { center_hp = on; }
  // The last full heart's unit (unit 0 when none is full); null for a row without units.
  engine::GameObject* GetLastHP() const;
  engine::Vec3 GetLastHPPosition() const override;
  void RemoveVisual() override;
  void RemoveVisualBefore() override;
  void AddVisual();
  void AddVisualBefore() override;
  void PlayHitClip() override;
  void HideHP(bool hide);
  engine::GameObject* GetHpLastToStart(int back_num) const;

  const std::vector<engine::Ref<HealthScript>>& units() const;
  HealthScript* Unit(int index) const;

  void Awake() override;

 private:
  void ShowUnit(int index, bool is_full);
  void ResizeUnits(int m);
  void Centre(int m);

  void CollectUnits() const;

  mutable std::vector<engine::Ref<HealthScript>> units_;
  mutable bool units_collected_ = false;
};

}  // namespace corvane
