/*
 * Keeps a capped count and a row of slot sprites that follows it. Add and Remove change only
 * count; UpdateCountVisual later moves visual_count toward it, one slot at a time. Code that
 * changes the count directly therefore has to ask for the redraw itself.
 */
#include "duel/screen/ammo_controller.h"

#include <algorithm>

#include "engine/engine.h"

namespace corvane {

void AmmoController::Awake() {
  if (!group_animator) group_animator = GetComponent<SortingGroupAnimator>();
}

void AmmoController::Start() { ClearSlotsBeyondCapacity(); }

void AmmoController::ClearSlotsBeyondCapacity() {
  // A row may have more slots than the capacity: with 8 slots and a capacity of 6, slots 6 and 7
  // lose their picture.
  for (std::size_t i = static_cast<std::size_t>(std::max(max_amount, 0)); i < ammo_pos.size();
       ++i) {
    if (engine::SpriteRenderer* slot = ammo_pos[i].get()) slot->sprite.clear();
  }
}

void AmmoController::Add() {
  if (count != max_amount) ++count;
}

void AmmoController::Remove() {
  if (count != 0) --count;
}

void AmmoController::SetCount(int target) {
  target = std::clamp(target, 0, max_amount);
  // A target equal to the count skips the loop, and with it the redraw.
  while (count != target) {
    if (count < target) {
      Add();
    } else {
      Remove();
    }
    UpdateCountVisual();
  }
}

void AmmoController::UpdateCountVisual() {
  const auto slot_at = [this](int index) -> engine::SpriteRenderer* {
    if (index < 0 || static_cast<std::size_t>(index) >= ammo_pos.size()) return nullptr;
    return ammo_pos[static_cast<std::size_t>(index)].get();
  };
  const auto spawn = [this](const engine::Template& effect, engine::SpriteRenderer* slot) {
    if (effect && slot != nullptr) engine().Instantiate(effect, slot->game_object().world_position());
  };
  // Going from 2 to 4 fills slots 2 and 3; going back to 3 empties slot 3. A missing slot is
  // skipped but still counted, so the loop ends.
  while (visual_count != count) {
    if (visual_count < count) {
      engine::SpriteRenderer* slot = slot_at(visual_count);
      spawn(reload_pr, slot);
      if (slot != nullptr) slot->sprite = ammo_sprite;
      ++visual_count;
    } else {
      engine::SpriteRenderer* slot = slot_at(visual_count - 1);
      spawn(release_pr, slot);
      if (slot != nullptr) slot->sprite = empty_sprite;
      --visual_count;
    }
  }
}

engine::Vec3 AmmoController::GetCurrentTrasform() const {
  const int index = count - 1;
  if (index >= 0 && static_cast<std::size_t>(index) < ammo_pos.size()) {
    if (const engine::SpriteRenderer* slot = ammo_pos[static_cast<std::size_t>(index)].get()) {
      return slot->game_object().world_position();
    }
  }
  // Reached when the count is zero or its slot is missing: the counter's own position stands in.
  return game_object().world_position();
}

void AmmoController::HideController() {
  hidden_ = true;
  if (SortingGroupAnimator* group = group_animator.get()) group->HideGroup();
}

void AmmoController::DefualtController() {
  hidden_ = false;
  if (SortingGroupAnimator* group = group_animator.get()) group->DefualtGroup();
}

void AmmoController::MultiplayerPosition() { transform().position = multiplayer_pos; }

}  // namespace corvane
