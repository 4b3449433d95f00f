// The steps of the PvP tab: the bot duel, the online duel against the rival, and the end.

#include "tools/journey/journey.h"

#include <chrono>
#include <functional>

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
#include "foundation/ui/text_box_controller.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "services/desktop_ad_card.h"
#include "services/ironsource_controller.h"
#include "services/services_settings.h"
#include "tools/game_server/game_server.h"
#include "tools/journey/journey_parts.h"
#include "tools/journey/rival.h"

namespace corvane::journey {

using namespace internal;

// Both duels start here, so it has to work from any screen where the PvP tab can be pressed. It
// returns only once the lobby takes input and its connection is settled.
void JourneyPlayer::OpenThePvpTab() {
  Require(Click("MultiplayerTab"), "no PvP tab");
  Require(WaitFor([this] { return Shown("MultiplayerScreenController") && InputFree(); }, 200), "the lobby did not open");
  // The player waits for the lobby's connection (its no-connection popup goes away by itself
  // once connected).
  Require(WaitOnTheWallClock([this] {
            // A lobby with no connection controller, or with one that isn't set up, counts as
            // ready at once. Otherwise two things must hold together: the controller is connected
            // and the error popup is gone, since a popup still showing would be in the way of the
            // next press.
            const auto* connection = Find<MultiplayerConnectionController>(engine_);
            return connection == nullptr || !connection->IsSetUp() ||
                   (connection->IsConnected() && !Shown("MultiplayerErrorPopup"));
          }, kOtherThreadSeconds),
          "the lobby did not connect");
}

// Plays one match from the loading of the duel to the lobby after it, for the bot duel and the
// online one alike, and leaves the result in match_won_. With wall_seconds the waits for the load
// and the end are given that limit; without it the load goes through WaitForScene.
void JourneyPlayer::PlayTheMatch(std::optional<double> wall_seconds) {
  // An online match starts when the game server has both players in its room.
  const auto loaded = [this] { return engine_.active_scene() == kGameScene; };
  Require(wall_seconds ? WaitOnTheWallClock(loaded, *wall_seconds) : WaitForScene(kGameScene),
          "the match did not load the duel");
  // The cast gives null both for a missing duel and for one of another kind, so the one check
  // below covers the two.
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine_));
  Require(duel != nullptr, "the match's duel is not online");
  const engine::Ref<MultiplayerEncounterController> live(duel);
  // The wait also ends when the duel object is gone, because a panel that went with it could never
  // show. The check after the wait tells that case from a proper end.
  PlayOn([&] {
    MultiplayerGameOverController* panel = live ? live->multiplayer_gameover.get() : nullptr;
    return !live || (panel != nullptr && panel->IsActive() && Shown("BackHomeButton") && InputFree());
  }, "the match's end", wall_seconds);
  Require(static_cast<bool>(live), "the duel went before its end");
  // The ending is read before the press on BackHomeButton, since the duel belongs to the scene
  // that the press leaves.
  match_won_ = live->ending() == MultiplayerEncounterController::Ending::Won;
  Click("BackHomeButton");
  Require(WaitForScene(kMapScene), "the match did not return to the map");
  // The streak popup: a win shows itself out, a loss is given up.
  PlayOn([this] {
    // The condition itself does the pressing, so the button is pressed on whichever pass finds it
    // shown and free, and the wait goes on until the popup is gone.
    if (Shown("StreakExitButton") && InputFree()) Click("StreakExitButton");
    return Shown("MultiplayerScreenController") && !Shown("StreakPopUp") && InputFree();
  }, "the lobby after the match");
}

void JourneyPlayer::BotDuel() {
  OpenThePvpTab();
  // A new player names the own poster first.
  if (Shown("MyWantedScreen")) {
    Require(Click("NameInput"), "no name entry");
    clicker_.type(kPlayerName);
    // The typed name gets a few frames to arrive before the editor is closed; in the window it
    // comes as queued events.
    Frames(3);
    Require(Click("ExitWantedEditorButton"), "no way out of the poster editor");
    Require(WaitFor([this] { return !Shown("MyWantedScreen"); }, 40), "the name was not taken");
  }
  ClickWhenShown("MultiplayerButton");
  PlayTheMatch();
  // The online duel writes match_won_ again, so the bot duel's result is kept apart here.
  bot_match_won_ = match_won_;
}

// Needs a running server_, whose port the rival joins. The rival hosts and the player joins by
// code, so the order is fixed: rival, room, keypad, match, and then the rival's own end.
void JourneyPlayer::OnlineDuel() {
  if (!options_.online_duel) return;
  rival_ = std::make_unique<Rival>(server_->port(), engine_.platform().assets_folder(), options_.online_seconds);
  rival_started_at_ = engine_.time().frame_count();
  rival_->Start();
  paced_ = true;
  const auto started = std::chrono::steady_clock::now();
  // One clock bounds the whole duel, not each wait.
  const auto waited = [&] { return SecondsSince(started); };
  while (!rival_->room() && !rival_->finished() && waited() < options_.online_seconds) Frames(1);
  // The loop above ends on a room, on a rival that gave up or on the time limit, and only the
  // first lets the duel go on.
  Require(rival_->room().has_value(), "the rival hosted no room: " + rival_->failure());
  // The room's code on the lobby's keypad, one icon a digit.
  ClickWhenShown("TargetDuelButton");
  Require(WaitFor([this] { return Shown("Key1") && InputFree(); }, 100), "the keypad did not open");
  const std::string code = *rival_->room();
  for (const char digit : code) {
    Require(digit >= '1' && digit <= '5', "the room code " + code + " has no key for " + digit);
    Require(Click(std::string("Key") + digit), "no key " + std::string(1, digit));
  }
  Require(Click("MultiplayerButton"), "no join button");
  pressing_ = true;
  // The match gets what is left of the limit: with 120 seconds in all and 15 spent on the room and
  // the keypad, it has 105.
  PlayTheMatch(options_.online_seconds - waited());
  pressing_ = false;
  while (!rival_->finished() && waited() < options_.online_seconds) Frames(1);
  paced_ = false;
  Require(rival_->finished() && rival_->failure().empty(), "the rival did not finish: " + rival_->failure());
  // Both clients have to agree: the player's duel says won and the rival's says lost. The rival's
  // outcome is final here because it is written before finished() turns true.
  Require(match_won_ && rival_->outcome() == "lost", "the online match was not won against the rival");
  // Destroying the rival joins its thread and removes its data folder.
  rival_.reset();
}

void JourneyPlayer::Quit() {
  engine_.Quit();
  if (server_) server_->Stop();
}

}  // namespace corvane::journey
