/*
 * Keeps a row of hearts in step with a count while letting the pictures change at another moment.
 * Add and Remove move `count` and the units' flags, and the Visual methods change pictures at
 * indexes worked out from `count` without altering it. SetMaxHealth brings both sides together: it
 * sizes the row, fills it and may centre it. Units are reached through Unit, which collects the
 * children on first use and answers null outside the row.
 */
#include "duel/screen/health_points_controller.h"

#include <algorithm>
#include <string>

#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"

namespace corvane {

void HealthPointsController::Awake() {
  if (!animatation) animatation = GetComponent<engine::ClipPlayer>();
  if (!sorting_group) sorting_group = GetComponent<SortingGroupAnimator>();
  audio_controller = Find<AudioController>(engine());
}

void HealthPointsController::CollectUnits() const {
  // The children are read once only; units made later are appended by ResizeUnits, so the list
  // must not be collected again.
  if (units_collected_) return;
  // Taken at first use, not at wake-up, so that a row built in code may get its hearts after it.
  units_collected_ = true;
  for (engine::GameObject* child : game_object().children()) {
    if (HealthScript* unit = child->GetComponent<HealthScript>()) units_.emplace_back(unit);
  }
  for (std::size_t i = 0; i < units_.size(); ++i) {
    if (HealthScript* unit = units_[i].get()) unit->SetHealth(static_cast<int>(i) < count);
  }
}

const std::vector<engine::Ref<HealthScript>>& HealthPointsController::units() const {
  CollectUnits();
  return units_;
}

HealthScript* HealthPointsController::Unit(int index) const {
  CollectUnits();
  if (index < 0 || static_cast<std::size_t>(index) >= units_.size()) return nullptr;
  return units_[static_cast<std::size_t>(index)].get();
}

void HealthPointsController::ShowUnit(int index, bool is_full) {
  // Past the row's end there is no picture to change (a row being shrunk, a full row's heal).
  if (HealthScript* unit = Unit(std::max(index, 0))) unit->ChangeHPSprite(is_full);
}

void HealthPointsController::Add() {
  if (count >= max_amount) return;
  // Unit `count` is the first empty heart, so it is filled before the count rises. Remove mirrors
  // this by lowering the count first: from 4 it goes to 3 and then clears unit 3.
  if (HealthScript* unit = Unit(count)) unit->SetHealth(true);
  ++count;
}

void HealthPointsController::Remove(int amount) {
  for (int i = 0; i < amount; ++i) {
    if (count <= 0) return;
    --count;
    if (HealthScript* unit = Unit(count)) unit->SetHealth(false);
  }
}

void HealthPointsController::SetCount(int n) {
  if (n >= max_amount) return;
  n = std::max(n, 0);
  // The removals are counted from `max_amount`, so the row has to be full beforehand. With 6 of 6
  // and n = 2, four passes empty units 5, 4, 3 and 2.
  for (int i = 0; i < max_amount - n; ++i) {
    Remove(1);
    // Remove has already lowered `count`, which is now the index of the heart just lost.
    ShowUnit(count, false);
  }
}

void HealthPointsController::SetMaxHealth(int m) {
  m = std::max(m, 0);
  if (m < count) {
    const int removed = count - m;
    for (int i = 0; i < removed; ++i) {
      Remove(1);
      ShowUnit(count, false);
    }
  }
  // Must precede ResizeUnits, which decides whether a new heart is full by comparing its index
  // with `count`.
  count = m;
  max_amount = m;
  ResizeUnits(m);
  for (int i = 0; i < m; ++i) {
    if (HealthScript* unit = Unit(i)) unit->SetHealth(true);
  }
  if (center_hp) Centre(m);
}

void HealthPointsController::ResizeUnits(int m) {
  CollectUnits();
  const auto size = static_cast<std::size_t>(m);
  while (units_.size() > size) {
    if (HealthScript* unit = units_.back().get()) engine().Destroy(unit->game_object());
    units_.pop_back();
  }
  // Without a template the row can shrink but not grow; Unit then answers null for the indexes
  // beyond it.
  if (!health_unit_go) return;
  while (units_.size() < size) {
    const int index = static_cast<int>(units_.size());
    engine::Vec3 position;
    // Each copy is placed one offset to the right of the unit before it. The first unit of an
    // empty row has no neighbour and keeps the default position.
    if (const HealthScript* last = Unit(index - 1)) {
      position = last->transform().position + engine::Vec3{health_unit_offset, 0, 0};
    }
    engine::GameObject& copy =
        engine().Instantiate(health_unit_go, game_object(), "Heart" + std::to_string(index));
    copy.transform().position = position;
    HealthScript* unit = copy.GetComponent<HealthScript>();
    if (unit == nullptr) unit = &copy.AddComponent<HealthScript>();
    // A grown row is a full one: count equals the new size.
    unit->SetHealth(index < count);
    unit->ShowSprite(index < count);
    units_.emplace_back(unit);
  }
}

void HealthPointsController::Centre(int m) {
  for (int i = 0; i < m; ++i) {
    HealthScript* unit = Unit(i);
    if (unit == nullptr) continue;
    engine::Vec3& position = unit->transform().position;
    // Spreads the row evenly around x = 0: three hearts at an offset of 0.7 stand at -0.7, 0 and
    // 0.7.
    position.x = static_cast<float>(m - 1) * health_unit_offset * -0.5f +
                 static_cast<float>(i) * health_unit_offset;
  }
}

engine::GameObject* HealthPointsController::GetLastHP() const {
  const HealthScript* unit = Unit(std::max(count, 1) - 1);
  return unit != nullptr ? &unit->game_object() : nullptr;
}

engine::Vec3 HealthPointsController::GetLastHPPosition() const {
  if (const engine::GameObject* last = GetLastHP()) return last->world_position();
  return game_object().world_position();
}

void HealthPointsController::RemoveVisual() { ShowUnit(std::max(count - 1, 0), false); }

void HealthPointsController::RemoveVisualBefore() { ShowUnit(std::max(count - 2, 0), false); }

void HealthPointsController::AddVisual() { ShowUnit(std::min(count, max_amount), true); }

// With a count of 0 the index is -1, which ShowUnit raises to unit 0.
void HealthPointsController::AddVisualBefore() { ShowUnit(std::min(count, max_amount) - 1, true); }

void HealthPointsController::PlayHitClip() {
  engine::ClipPlayer* clips = animatation.get();
  // Without a clip player the sound is skipped as well; an empty default clip skips only the
  // animation.
  if (clips == nullptr) return;
  clips->Rewind();
  if (!clips->default_clip.empty()) clips->Play(clips->default_clip);
  PlayUiSound(audio_controller, AudioSourceType::PlayerHit);
}

void HealthPointsController::HideHP(bool hide) {
  SortingGroupAnimator* group = sorting_group.get();
  if (group == nullptr) return;
  if (hide) {
    group->HideGroup();
  } else {
    group->DefualtGroup();
  }
}

engine::GameObject* HealthPointsController::GetHpLastToStart(int back_num) const {
  const int m = std::max(count, 1);
  // `back_num` is ignored for a single heart or a full row, where the last full heart is taken.
  // Otherwise it shifts the index: with 4 of 6 hearts, -1 gives unit 2 and 1 gives unit 4.
  const int index = (m == std::min(count, 1) || m == max_amount) ? m - 1 : m + back_num - 1;
  const HealthScript* unit = Unit(index);
  return unit != nullptr ? &unit->game_object() : nullptr;
}

}  // namespace corvane
