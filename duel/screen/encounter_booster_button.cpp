/*
 * Turns the equipped booster into the action, icon and lock that its button carries.
 */
#include "duel/screen/encounter_booster_button.h"

#include "duel/rules/booster_utils.h"

namespace corvane {

bool EncounterBoosterButton::IsButtonActionable() const { return can_perform && !is_locked; }

void EncounterBoosterButton::ShowIcon(const std::string& sprite) {
  if (engine::SpriteRenderer* icon = icon_renderer.get()) icon->sprite = sprite;
}

void EncounterBoosterButton::SetBoosterType(BoosterType type) {
  booster = type;
  // An empty slot is settled here and returns, so GetBoosterAction is not asked about None. A real
  // type changes the action and icon but leaves `is_locked` as it was.
  if (type == BoosterType::None) {
    is_locked = true;
    action = EncounterAction::None;
    ShowIcon(locked);
    return;
  }
  action = BoosterUtils::GetBoosterAction(type);
  switch (type) {
    case BoosterType::EmergencyReload:
      ShowIcon(emergency_reload_sprite);
      break;
    case BoosterType::QuickDraw:
      ShowIcon(quickdraw_sprite);
      break;
    case BoosterType::FullClip:
      ShowIcon(full_clip_sprite);
      break;
    case BoosterType::MedKit:
      ShowIcon(madkit_sprite);
      break;
    case BoosterType::Deflect:
      ShowIcon(deflect_sprite);
      break;
    case BoosterType::None:
      break;
  }
}

void EncounterBoosterButton::OnClearBooster() {
  // Only the lock is written here; `booster` and `action` keep their last values until
  // SetBoosterType.
  is_locked = true;
  EvaluateState();
}

}  // namespace corvane
