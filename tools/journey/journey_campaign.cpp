// The steps of the campaign: the first start, the tutorial, the wanteds and the merchant's run.

#include "tools/journey/journey.h"

#include "app/scenes.h"
#include "campaign/campaign_config.h"
#include "campaign/campaign_types.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/info_controller.h"
#include "duel/turn/encounter_controller.h"
#include "economy/items.h"
#include "economy/merchant.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/text_box_controller.h"
#include "front/level_popup.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "services/desktop_ad_card.h"
#include "services/ironsource_controller.h"
#include "services/services_settings.h"
#include "tools/game_server/game_server.h"
#include "tools/journey/journey_parts.h"
#include "tools/journey/rival.h"

namespace corvane::journey {

using namespace internal;

// Works from the map and ends with the wanted's popup open, whether this call opened it or found
// it there.
void JourneyPlayer::OpenPoster(WantedType wanted) {
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine_);
  const WantedConfig* config = wanteds != nullptr ? wanteds->GetWantedConfig(wanted) : nullptr;
  Require(config != nullptr, "no poster of " + std::string(WantedTypeName(wanted)));
  // After a run the map opens the next wanted's popup by itself; any other is closed first.
  if (Shown("LevelPopup")) {
    if (PopupIsOf(wanted)) return;
    Require(Click("LevelPopupExit"), "the popup has no way out");
    // The old popup has to be gone before the poster is pressed, or the wait for "LevelPopup"
    // below could be met by the one that is closing.
    Require(WaitFor([this] { return !Shown("LevelPopup"); }, 100), "the popup stayed");
  }
  // The number is text and part of the object's name: "3" gives "Poster3".
  Require(Click("Poster" + config->number), "no poster " + config->number);
  Require(WaitFor([this] { return Shown("LevelPopup") && InputFree(); }, 200), "the poster opened no popup");
  Require(PopupIsOf(wanted), "the popup is not of " + std::string(WantedTypeName(wanted)));
}

// The popup is told apart by the number it displays. With no popup, no number label or no config
// the answer is false, so callers treat an unknown popup as the wrong one.
bool JourneyPlayer::PopupIsOf(WantedType wanted) const {
  engine::GameObject* object = engine_.Find("LevelPopup");
  const LevelPopupController* popup = object != nullptr ? object->GetComponent<LevelPopupController>() : nullptr;
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine_);
  const WantedConfig* config = wanteds != nullptr ? wanteds->GetWantedConfig(wanted) : nullptr;
  return popup != nullptr && popup->number && config != nullptr && popup->number->text == config->number;
}

// Expects the popup of this wanted to be open already; the run starts with whatever booster is
// selected in it.
void JourneyPlayer::StartTheRun(WantedType wanted) {
  Require(Click("PlayButton"), "the popup has no play button");
  Require(WaitForScene(kGameScene), "the run did not start");
  // Reaching the game scene does not tell whose run it is, so the run's own controller is asked.
  const WantedController* run = Find<WantedController>(engine_);
  Require(run != nullptr && run->wanted_type == wanted,
          "the run is not of " + std::string(WantedTypeName(wanted)));
}

bool JourneyPlayer::WantedComplete(WantedType wanted) const {
  // The stored progress, which holds every chapter's wanteds, not only the chapter on show.
  const nlohmann::json progress = LoadStore<nlohmann::json>(engine_, kWantedProgressKey);
  // A wanted without an entry in the progress counts as not complete.
  const std::string key = WantedKey(wanted);
  return progress.is_object() && progress.contains(key) && FlagSet(progress[key], "complete");
}

// Does nothing for a wanted that is already complete, since the loop looks at the stored progress
// before its first run.
void JourneyPlayer::PlayWanted(WantedType wanted) {
  // A run lost even after its revive is played again, as a player would.
  for (int attempt = 0; attempt < kRunAttempts && !WantedComplete(wanted); ++attempt) {
    OpenPoster(wanted);
    StartTheRun(wanted);
    PlayOnToTheMap();
  }
  // The loop also ends when the attempts are used up, so this last look tells a win in the final
  // run from no win at all.
  Require(WantedComplete(wanted), std::string(WantedTypeName(wanted)) + " was not won in " + std::to_string(kRunAttempts) + " runs");
}

void JourneyPlayer::Intro() {
  MultiplayerSettings online;
  if (options_.online_duel) {
    game_server::Options server_options;
    server_options.host = "127.0.0.1";
    // Port 0 lets the system pick a free one, so that journeys running side by side do not
    // collide. The real number is read from the server below.
    server_options.port = 0;
    // The window draws each frame in software, far slower than the game's twentieth of a second
    // a frame: the server's turn times are the wall clock's, so they get room for a slow build.
    server_options.turn_seconds *= 4;
    server_options.first_turn_grace_seconds *= 4;
    server_options.turn_grace_seconds *= 4;
    server_options.unclaimed_timeout_seconds *= 4;
    server_ = std::make_unique<game_server::Server>(server_options);
    // The server has to be started before port() is asked, since the system assigns the number
    // when the socket is bound.
    server_->Start();
    WebSocketEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = server_->port();
    endpoint.secure = false;
    online.endpoint = endpoint;
  }
  ServicesSettings services;
  // An ad loads on the wall clock, which the journey's frames outrun many times over.
  services.ads.load_seconds = 0;
  // The settings have to be complete by now, as they are handed over here. Without the online duel
  // the endpoint stays unset.
  RegisterScenes(engine_, LoadGameContent(engine_.platform().assets_folder()), services, online);
  engine_.LoadSceneNow(kIntroScene);
  // Only the intro scene is loaded by hand. Getting from there to the game scene is the game's own
  // routing, and that is what this checks.
  Require(WaitForScene(kGameScene), "the router did not send the new player into the tutorial");
}

void JourneyPlayer::Tutorial() {
  // The order is that of the lessons: each turn waits for a dialog with free input, then presses
  // the one button the lesson is about.
  for (const char* lesson : {"ShieldButton", "LoadButton", "ShootButton", "BoosterButton"}) {
    Require(WaitForDialog(), std::string("no lesson dialog for ") + lesson);
    Require(Click(lesson), std::string("no ") + lesson);
  }
  // LootScene compares this list as a whole, so it must start empty here. PlayOn then stops on
  // arrival in the loot scene, which becomes the first entry.
  scenes_loaded_.clear();
  PlayOn([this] { return engine_.active_scene() == kLootHorseScene; }, "the loot scene");
}

void JourneyPlayer::LootScene() {
  PlayOnToTheMap();
  // The match is exact: a scene loaded twice, or another one in between, fails the step just as a
  // missing one does.
  Require(scenes_loaded_ == std::vector<std::string>{kLootHorseScene, kMapScene},
          "the tutorial's sack did not open in the loot scene before the map");
}

void JourneyPlayer::Map() {
  // The posters need only exist, while the tabs below must also be active.
  Require(engine_.Find("Poster0") != nullptr && engine_.Find("Poster1") != nullptr,
          "the map shows no posters");
  Require(Shown("MapTab") && Shown("ShopTab") && Shown("MultiplayerTab"), "the map's menu is missing");
}

void JourneyPlayer::FirstWanted() { PlayWanted(WantedType::BanjoOne); }

void JourneyPlayer::SecondWanted() { PlayWanted(WantedType::VivorIvu); }

void JourneyPlayer::PosterPopup() {
  OpenPoster(WantedType::BanjoThree);
  // The popup picked an owned booster by itself; the player takes another one it owns, when the
  // sacks so far gave it another kind (they are drawn at random).
  engine::GameObject* object = engine_.Find("LevelPopup");
  const LevelPopupController* popup = object != nullptr ? object->GetComponent<LevelPopupController>() : nullptr;
  Require(popup != nullptr, "the popup has no controller");
  // Noted before any press, because the press changes the field and the check at the end compares
  // the two.
  const BoosterType picked = popup->currently_selected_booster_type;
  bool other_owned = false;
  // Takes the first slot whose booster is owned and not the one picked. With slot 1 picked and
  // slot 2 not owned, slot 3 is pressed.
  for (const auto* slot : {&popup->booster1_button, &popup->booster2_button, &popup->booster3_button}) {
    const BoosterSelectionButton* button = slot->get();
    if (button == nullptr || button->GetType() == picked || !button->IsBoosterAvailable()) continue;
    other_owned = true;
    Require(Click(button->game_object().name()), "the booster went before its press");
    break;
  }
  // Holds even when no other booster was owned: the popup's own choice has to be there then.
  Require(popup->is_any_booster_selected, "no booster was chosen");
  Require(!other_owned || popup->currently_selected_booster_type != picked,
          "the other booster's press did not choose it");
  // The popup is left open on purpose of the next step's start: Loss presses its play button
  // without opening a poster.
  chosen_booster_ = popup->currently_selected_booster_type;
}

void JourneyPlayer::MerchantStop() {
  PlayOn([this] { return Shown("MerchantFigure") && InputFree(); }, "the merchant");
  // The result is not checked here; if the press misses, the wait for the offers below fails
  // instead.
  Click("MerchantFigure");
  // PlayOn presses the exit button itself when it sees it, but asks this condition first, so the
  // offers are still open when it returns.
  PlayOn([this] { return Shown("MerchantExitButton") && InputFree(); }, "the merchant's offers");
  // A heart when one is missing, else a refill of the booster, else the free night's sleep.
  for (const char* offer : {"Merchanthealth", "Merchantrefreshbooster"}) {
    const engine::GameObject* object = engine_.Find(offer);
    const auto* button = object != nullptr ? object->GetComponent<MerchantButton>() : nullptr;
    if (button != nullptr && button->IsButtonActionable()) {
      Require(Click(offer), std::string("no ") + offer);
      merchant_purchase_ = offer;
      // At most one offer is bought. If neither can be, merchant_purchase_ stays empty.
      break;
    }
  }
  const WantedController* run = Find<WantedController>(engine_);
  // Read while the merchant is still there, as the mark to get past: from stage 2 the wait below
  // ends at stage 3 or later. PlayOn makes the presses that leave the merchant.
  const int stage = run != nullptr ? run->GetStage() : 0;
  PlayOn([this, stage] {
    const WantedController* now = Find<WantedController>(engine_);
    const EncounterController* duel = Find<EncounterController>(engine_);
    return now != nullptr && now->GetStage() > stage && duel != nullptr && duel->IsWaitingForPress();
  }, "the fight after the merchant");
}

void JourneyPlayer::Loss() {
  StartTheRun(WantedType::BanjoThree);
  // Switches DuelPress and NextPress to the choices that lose a duel.
  losing_ = true;
  PlayOn([this] {
    // Checked each time PlayOn asks whether it has arrived, so a run that gets past its duels
    // fails at once instead of playing on.
    Require(!Shown("MerchantFigure"), "the merchant came before a lost duel");
    // GameOverShown is also true with only the home button up, so the revive button is asked for
    // separately. The condition returns before PlayOn would press that button, which leaves it to
    // Revive.
    return GameOverShown() && Shown("ReviveButton");
  }, "a lost duel");
  // Cleared so that the duels from here on are played to win.
  losing_ = false;
}

// Starts from the game over screen that Loss left up and ends with the player alive and the duel
// waiting for a press.
void JourneyPlayer::Revive() {
  ReviveThroughTheAd();
  PlayOn([this] {
    const EncounterController* duel = Find<EncounterController>(engine_);
    return duel != nullptr && duel->IsWaitingForPress() && duel->player->GetHearts() > 0;
  }, "the duel after the revive");
}

void JourneyPlayer::RunWon() {
  PlayOn([this] { return engine_.active_scene() == kLootHorseScene; }, "the loot scene");
  // The win has to be in the stored progress by the time the loot scene is reached, before a sack
  // is opened. Unlike PlayWanted, this step does not start a lost run again.
  Require(WantedComplete(WantedType::BanjoThree), "the run ended without its win");
}

// Starts in the loot scene where RunWon stopped; PlayOn makes the shots and collects until the map
// is ready.
void JourneyPlayer::SacksOpened() { PlayOnToTheMap(); }

void JourneyPlayer::FourthWanted() { PlayWanted(WantedType::BanjoFour); }

void JourneyPlayer::FifthWanted() { PlayWanted(WantedType::BanjoFive); }

}  // namespace corvane::journey
