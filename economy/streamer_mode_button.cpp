/*
 * Turns streamer mode on and, while the stored mark is not set, first grants a one-time gift of
 * boosters, gold and the no-ads entitlement. A click runs the base button's handling and then the
 * static activation, which needs only the engine and so works without a button. The mark is saved
 * after the grants.
 */
#include "economy/streamer_mode_button.h"

#include <exception>
#include <string>

#include "economy/campaign_links.h"
#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "economy/stored_values.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"
#include "services/ironsource_controller.h"

namespace corvane {

void StreamerModeButton::Start() {
  const LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
  // Only an unfinished onboarding hides the button; where no LootOnboarding is found, it stays
  // visible.
  if (onboarding != nullptr && !onboarding->IsOnboardingChapterDone()) {
    game_object().SetActive(false);
    return;
  }
  CustomButton::Start();
}

void StreamerModeButton::OnClick() {
  CustomButton::OnClick();
  Activate(engine());
}

void StreamerModeButton::Activate(engine::Engine& engine) {
  const DataSerializer<bool> received = HasReceivedStreamerModeLoot(engine);
  // A missing or set-aside mark reads as false but writable, so the gift is granted; an unreadable
  // one also reads as false, and only writable() tells them apart.
  const StoreRead<bool> read = ReadStore(received);
  // An unreadable marker may hide a gift already given: no second gift this run.
  if (!read.value && read.writable()) {
    if (PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine)) {
      stock->AddItems({MakeBoosterEntry(BoosterType::EmergencyReload, 20)});
      stock->AddItems({MakeBoosterEntry(BoosterType::FullClip, 20)});
      stock->AddItems({MakeBoosterEntry(BoosterType::QuickDraw, 20)});
    }
    if (GoldController* const gold = Find<GoldController>(engine)) {
      gold->Add(20000);
      gold->Add(20000);
    }
    NoAdsEntitlement::ActivateNoAds(engine);
    try {
      received.Save(true);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not save the streamer gift's mark: ") + error.what());
    }
  }
  PlayerGenericData::SetStreamerModeOn(engine);
}

}  // namespace corvane
