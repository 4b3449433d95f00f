/*
 * Shows the whistle count and the wait for the next one, in the map's texts and in the popup's.
 * UpdateDisplay takes the true values from LootHorseController; between those calls FixedUpdate
 * counts the seconds down itself and calls UpdateDisplay again when they run out. With the golden
 * whistle both stop before the counters, as only the look matters then. Awake must find the
 * controller first, and without it the texts stay as they are.
 */
#include "economy/loot_horse_data_display.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "economy/campaign_links.h"
#include "economy/economy_displays.h"
#include "economy/stored_values.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"

namespace corvane {
namespace {

void SetText(const engine::Ref<engine::UIText>& text, const std::string& value) {
  if (engine::UIText* const label = text.get()) label->text = value;
}

std::string Count(int uses) {
  return std::to_string(uses) + "/" + std::to_string(LootHorseController::GetMaxUses());
}

}  // namespace

// There is no hour part: 545 gives "9:05" and 3600 gives "60:00". A negative wait shows as "0:00".
std::string LootHorseDataDisplay::FormatWait(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

void LootHorseDataDisplay::Awake() { horse_ = Find<LootHorseController>(engine()); }

void LootHorseDataDisplay::Start() {
  UpdateDisplay();
  HideDuringOnboardingChapter(*this);
}

void LootHorseDataDisplay::OnEnable() { UpdateDisplay(); }

// Refreshes on pausing and on returning alike, since the countdown in fixed steps may not have
// covered the time away.
void LootHorseDataDisplay::OnApplicationPause(bool) { UpdateDisplay(); }

void LootHorseDataDisplay::ShowWait(long long seconds) {
  SetText(recovery_time, FormatWait(seconds));
  SetText(recovery_time_popup, FormatWait(seconds));
}

void LootHorseDataDisplay::UpdateDisplay() {
  is_golden = PlayerGenericData::HasGoldenWhistle(engine());
  if (engine::GameObject* const golden = golden_whistle.get()) golden->SetActive(is_golden);
  if (engine::GameObject* const normal = normal_whistle.get()) normal->SetActive(!is_golden);
  const LootHorseController* const horse = horse_.get();
  if (is_golden || horse == nullptr) return;
  const std::string uses = Count(horse->GetUses());
  SetText(uses_text, uses);
  SetText(uses_text_popup, uses);
  // Restarts the local countdown from the wall clock, dropping any drift gathered in fixed steps.
  seconds_to_recovery_ = static_cast<double>(horse->GetTimeToNextUseRecovery().count());
  ShowWait(static_cast<long long>(seconds_to_recovery_));
}

void LootHorseDataDisplay::FixedUpdate() {
  const LootHorseController* const horse = horse_.get();
  if (horse == nullptr || is_golden) return;
  // GetUses also brings back whistles that are due, so this check alone can turn the display to
  // "Full" before the countdown ends.
  if (horse->GetUses() >= LootHorseController::GetMaxUses()) {
    SetText(recovery_time, "Full");
    SetText(uses_text, Count(LootHorseController::GetMaxUses()));
    return;
  }
  seconds_to_recovery_ -= engine().time().fixed_delta();
  // UpdateDisplay sets a new countdown here, so the line below shows the fresh wait. The floor
  // turns 59.98 seconds into "0:59".
  if (seconds_to_recovery_ <= 0) UpdateDisplay();
  ShowWait(static_cast<long long>(std::floor(seconds_to_recovery_)));
}

bool LootHorseDataDisplay::ShouldDisplayOutOfWhistlesPopup() const {
  const StoreRead<bool> shown = ReadStore(DataSerializer<bool>(engine(), kPopupShownKey));
  const LootHorseController* const horse = horse_.get();
  return !shown.value && horse != nullptr && horse->GetUses() == 0;
}

void LootHorseDataDisplay::ShowOutOfEnegyPopup() {
  if (engine::GameObject* const popup = out_of_energy_popup.get()) popup->SetActive(true);
  out_of_energy_popup_active_ = true;
  try {
    // Marked on showing, not on closing, so leaving the game with the popup open does not bring it
    // back. A failed save is only logged, and the popup stays up.
    DataSerializer<bool>(engine(), kPopupShownKey).Save(true);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the whistle popup's mark: ") + error.what());
  }
  // The listener is added once and kept, so showing the popup again does not stack a second one.
  // The Ref lets a click that comes after this component is gone do nothing.
  if (CustomButton* const button = exit_popup.get(); button != nullptr && !exit_listener_) {
    const engine::Ref<LootHorseDataDisplay> self(this);
    exit_listener_ = button->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnClickExitPopup(clicked);
    });
  }
}

void LootHorseDataDisplay::OnClickExitPopup(CustomButton&) {
  if (engine::GameObject* const popup = out_of_energy_popup.get()) popup->SetActive(false);
  out_of_energy_popup_active_ = false;
}

}  // namespace corvane
