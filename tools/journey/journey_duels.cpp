// How the scripted player gets through duels, lost ones and the ads on the way.

#include "tools/journey/journey.h"

#include <chrono>
#include <functional>
#include <random>

#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/info_controller.h"
#include "duel/turn/encounter_controller.h"
#include "duel/turn/game_over_controller.h"
#include "economy/merchant.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/map_start_up_flag.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "services/desktop_ad_card.h"
#include "services/ironsource_controller.h"
#include "services/rv_type.h"
#include "tools/journey/journey_parts.h"
#include "tools/journey/rival.h"

namespace corvane::journey {

using namespace internal;

const char* JourneyPlayer::DuelPress() {
  const EncounterController* duel = Find<EncounterController>(engine_);
  const auto open = [this](const char* name) {
    const engine::GameObject* object = engine_.Find(name);
    const auto* button = object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
    return button != nullptr && !button->IsLocked();
  };
  if (losing_) {
    // Loads while the chamber has room, so the enemy's shots land. A full chamber shields and
    // shoots only at a full enemy, which cannot load into the shot: it shields or shoots back.
    const auto full = [](const EncounterEntity& side) {
      const AmmoController* ammo = side.ammo.get();
      return ammo != nullptr && side.GetBullets() >= ammo->max_amount;
    };
    const bool enemy_loaded = duel->enemy && duel->enemy->GetBullets() > 0;
    // Behind on hearts, an exchange of shots ends the duel on the player's side.
    if (enemy_loaded && duel->player->GetHearts() < duel->enemy->GetHearts() && open("ShootButton")) {
      return "ShootButton";
    }
    if (!full(*duel->player) && open("LoadButton")) return "LoadButton";
    if (duel->enemy && full(*duel->enemy) && open("ShootButton")) return "ShootButton";
    return open("ShieldButton") ? "ShieldButton" : "ShootButton";
  }
  if (pressing_) {
    // Against the rival, who only loads while it may: every loaded turn a shot.
    if (duel->player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
    return open("LoadButton") ? "LoadButton" : "ShootButton";
  }
  // A long duel has fallen into a pattern the opponent reads: mixed presses break it.
  if (duel->turn_count >= kPatternTurns) {
    static constexpr const char* kPresses[] = {"ShootButton", "LoadButton", "ShieldButton", "LoadButton"};
    const char* press = kPresses[std::uniform_int_distribution<int>(0, 3)(mix_)];
    if (open(press)) return press;
  }
  const bool threatened = duel->enemy && duel->enemy->GetBullets() > 0;
  if (duel->player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
  if (threatened && duel->player->GetShieldUses() > 0 && open("ShieldButton")) return "ShieldButton";
  // Out of shields before a loaded enemy: the booster (a free shot, a full clip or a shielded
  // load) beats loading into its shot.
  if (threatened && duel->player->CanUseBooster() && open("BoosterButton")) return "BoosterButton";
  return open("LoadButton") ? "LoadButton" : "ShieldButton";
}

const char* JourneyPlayer::NextPress() {
  static constexpr const char* kAll[] = {"ShootButton", "LoadButton", "ShieldButton", "BoosterButton"};
  // A player out to lose tries everything before a shot.
  static constexpr const char* kLosing[] = {"ShieldButton", "LoadButton", "ShootButton", "BoosterButton"};
  const EncounterController* duel = Find<EncounterController>(engine_);
  if (duel->turn_count != last_turn_) {
    last_turn_ = duel->turn_count;
    refused_ = 0;
    return DuelPress();
  }
  // Two statements: GCC 12 under the sanitizers dropped the increment from the one-line form.
  const int next = refused_++ % 4;
  return losing_ ? kLosing[next] : kAll[next];
}

bool JourneyPlayer::OnTheMap() const {
  return engine_.active_scene() == kMapScene && !engine_.Session<MapStartUpFlag>().in_map_init_animation &&
         InputFree();
}

bool JourneyPlayer::GameOverShown() const {
  const EncounterController* duel = Find<EncounterController>(engine_);
  const GameOverController* game_over = duel != nullptr ? duel->gameover_controller.get() : nullptr;
  return game_over != nullptr && game_over->IsActive() && (Shown("ReviveButton") || Shown("HomeButton"));
}

void JourneyPlayer::PlayOnToTheMap() {
  PlayOn([this] { return OnTheMap(); }, "the map");
}

void JourneyPlayer::PlayOn(const std::function<bool()>& arrived, const std::string& where,
                           std::optional<double> wall_seconds) {
  const auto started = std::chrono::steady_clock::now();
  const auto more = [&](int round) {
    return wall_seconds ? SecondsSince(started) < *wall_seconds : round < 3000;
  };
  for (int round = 0; more(round); ++round) {
    if (arrived()) return;
    const std::string scene = engine_.active_scene();
    Frames(4);
    if (arrived()) return;
    if (Find<DesktopAdCard>(engine_) != nullptr) {
      CloseTheAdCard();
      continue;
    }
    if (GameOverShown()) {
      // A duel lost on the way: the revive when it is offered, else the way home.
      if (Shown("ReviveButton")) {
        ReviveThroughTheAd();
      } else {
        Click("HomeButton");
      }
      continue;
    }
    if (!InputFree()) continue;
    if (DialogShown("TutorialDialog")) {
      // The trait lesson closes with the press of the button it points at.
      Click(Shown("TraitButton") && scene == kGameScene ? "TraitButton" : "TutorialDialog");
    } else if (DialogShown("RewardDialog")) {
      Click("RewardDialog");
    } else if (scene == kGameScene || scene == kGameShopScene) {
      const EncounterController* duel = Find<EncounterController>(engine_);
      const InfoController* info = Find<InfoController>(engine_);
      if (info != nullptr && info->is_open()) {
        Click("CloseButton");  // the info panel the trait lesson opened
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("WhistleButton")) {
        Click("WhistleButton");  // the loot horse carries the dropped sack off
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("LeaveSackButton")) {
        Click("LeaveSackButton");  // no whistle left
      } else if (Shown("BulletModeButton")) {
        Click("BulletModeButton");  // the boss-win bonus: a shot per tap
      } else if (Shown("MerchantExitButton")) {
        Click("MerchantExitButton");
      } else if (Shown("MerchantLeaveButton")) {
        Click("MerchantLeaveButton");
      } else if (duel != nullptr && duel->IsWaitingForPress()) {
        Click(NextPress());
      }
    } else if (scene == kLootHorseScene) {
      if (Shown("LootShootButton")) {
        Click("LootShootButton");
      } else if (Shown("LootCollectButton")) {
        Click("LootCollectButton");
      }
    } else if (scene == kUnlockReceiveScene && Shown("AllScreenButton")) {
      Click("AllScreenButton");
    } else if (scene == kMapScene && Shown("RateUsPopup") && Shown("PopupExit")) {
      Click("PopupExit");  // not now
    }
  }
  const EncounterController* duel = Find<EncounterController>(engine_);
  std::string buttons;
  for (const CustomButton* button : engine_.FindObjectsOfType<CustomButton>()) {
    buttons += (buttons.empty() ? "" : ", ") + button->game_object().name();
  }
  Require(false, "stuck on the way to " + where +
                     (duel != nullptr && duel->IsEncounterEnded() ? ", the duel over" : "") +
                     "; buttons shown: " + buttons + (InputFree() ? "" : "; input locked"));
}

void JourneyPlayer::ReviveThroughTheAd() {
  // The desktop ad's load, its card and its reward come from the provider's thread.
  const auto* ads = Find<IronsourceController>(engine_);
  Require(ads != nullptr, "no ads");
  Require(WaitOnTheWallClock([&] { return ads->IsLoaded(RVType::Revive); }, kOtherThreadSeconds),
          "the revive's ad never loaded");
  ClickWhenShown("ReviveButton", 200);
  const auto card_up = [this] { return Find<DesktopAdCard>(engine_) != nullptr; };
  Require(WaitOnTheWallClock(card_up, kOtherThreadSeconds), "no ad card came up");
  CloseTheAdCard();
  // Another ad (an interstitial) may follow before the duel comes back.
  Require(WaitOnTheWallClock([this] {
            if (Find<DesktopAdCard>(engine_) != nullptr) CloseTheAdCard();
            return !GameOverShown();
          }, kOtherThreadSeconds),
          "the revive did not bring the duel back");
}

void JourneyPlayer::CloseTheAdCard() {
  // The desktop ad card keeps the game's input locked while it is up: its close button is pressed
  // once its countdown has run out.
  const engine::Ref<DesktopAdCard> card(Find<DesktopAdCard>(engine_));
  Require(WaitFor([&] { return !card || card->closable(); }, 2000), "the ad card's countdown never ran out");
  if (!card) return;
  Require(WaitFor([this] { return Shown(DesktopAdCard::kCloseButtonName); }, 20), "the ad card has no close button");
  Require(ClickNow(DesktopAdCard::kCloseButtonName), "the ad card's close button went");
  Require(WaitFor([&] { return !card; }, 100), "the ad card stayed");
  // The game stands still until the provider's thread has told it the ad closed.
  const auto* ads = Find<IronsourceController>(engine_);
  const auto closed = [ads] { return ads == nullptr || !ads->ad_open(); };
  Require(WaitOnTheWallClock(closed, kOtherThreadSeconds), "the ad's close never came back");
}

}  // namespace corvane::journey
