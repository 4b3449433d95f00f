/*
 * Tests the room-code helpers and the multiplayer lobby: what a press sends, shows and saves. Show
 * builds the connection and the screen, with a scripted WebSocket server at the other end or with
 * none. Presses reach that server as JSON commands, which NextCommand reads, and frames pushed
 * with Send come back as changes on the screen. A match ends in a replaced start_duel that only
 * counts, so the saved encounter record can be examined afterwards. Waits on the server mix frames
 * with real time, while countdowns are measured in frames of a tenth of a second.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "economy/skins/action_skin_data_provider.h"
#include "engine/log.h"
#include "foundation/interfaces/booster_stock.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "duel/rules/run_records.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/screens/lobby_scene.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/screens/connection_status_display.h"
#include "multiplayer/screens/room_code.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "multiplayer/streaks/streak_popup.h"
#include "services/parvex_analytics.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

using S = MultiplayerButtonState;
using nlohmann::json;

TEST(RoomCodeTest, CodesShareAsEmojisAndTheCoolDownNeverReadsMinusZero) {
  // Each digit from 1 to 5 becomes one emoji, in the order of the code. A single character outside
  // that range, such as the a or the 0 below, leaves the whole result empty rather than shortened.
  EXPECT_EQ(TranslatePasswordToEmojis("15342").value(),
            "\xF0\x9F\xA4\xA0\xE2\xAD\x90\xF0\x9F\x90\xB4\xE2\x9D\xA4\xF0\x9F\x90\x8D");
  EXPECT_FALSE(TranslatePasswordToEmojis("1534a").has_value());
  EXPECT_FALSE(TranslatePasswordToEmojis("10342").has_value());
  // Four of the refused codes have the right length of six and fail on one character alone:
  // 12345a, 123406, 12 451 and -12345. The last would get through a check that merely parsed a
  // number.
  for (const auto& [code, valid] : std::vector<std::pair<std::string, bool>>{
           {"123451", true}, {"12345", false}, {"1234567", false}, {"12345a", false},
           {"123406", false}, {"12 451", false}, {"-12345", false}}) {
    EXPECT_EQ(IsRoomCode(code, 6), valid) << code;
  }
  // Seconds are cut, not rounded, and padded to two digits: 59.9 gives 59 and 7.2 gives 07.
  // Anything below zero reads 00. The huge value is held at 1000000000, as converting a double
  // beyond the range of an integer type is undefined in C++.
  for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
           {59.9, "59"}, {12.5, "12"}, {7.2, "07"}, {0.4, "00"}, {0, "00"}, {-0.3, "00"},
           {-5, "00"}, {1e300, "1000000000"}}) {
    EXPECT_EQ(FormatCooldown(seconds), text) << seconds;
  }
}

class LobbyTest : public HeadlessTest {
 protected:
  LobbyTest() {
    // Keeps the console to errors, so that expected lower-level messages do not bury a failure.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    AddManagers();
  }

  // The managers the PvP screen reads, on a fresh engine.
  void AddManagers() {
    // Every frame count in these tests rests on this step: ten frames are one second, so
    // RunFrames(95) is 9.5 s.
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<InputController>(engine());
    CreateManager<MultiplayerAvatarDataProvider>(engine());
    engine().CreateObject(std::string(ParvexAnalytics::kObjectName)).AddComponent<ParvexAnalytics>();
  }
  // A new start of the game, for the next case of a table.
  void StartAgain() {
    // The duel counter belongs to the fixture and outlives the engine, so it is reset by hand.
    // After this call connection and lobby still hold their old pointers and must not be used
    // until Show has set them again.
    Restart();
    AddManagers();
    duels_started = 0;
  }

  // Runs a frame and then sleeps 2 ms, because the socket needs real time that a bare run of
  // frames would not give it. The condition is tested before the first frame and once more after
  // the last. A condition that is never true simply lets max_frames pass: 10 frames are 1 s of
  // game time and at least 20 ms of real time.
  bool RunUntilReal(const std::function<bool()>& condition, int max_frames = 600) {
    for (int frame = 0; frame < max_frames; ++frame) {
      if (condition()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  // The PvP screen shown, against the scripted server (or none).
  MultiplayerScreenController& Show(bool with_server = true) {
    MultiplayerSettings online;
    // Without a server the endpoint stays unset, which the screen treats as online play not being
    // set up.
    if (with_server) {
      server = std::make_unique<ScriptedServer>();
      online.endpoint = server->Endpoint();
    }
    connection = &CreateManager<MultiplayerConnectionController>(engine(), online);
    // The tests compare sent commands and stored records with this id, so it has to exist before
    // they go on.
    EXPECT_TRUE(RunUntilReal([&] { return connection->HasPlayerId(); }));
    engine::GameObject& root = engine().CreateObject("Screens");
    lobby = &BuildLobby(engine(), root);
    // Both hooks are replaced before the screen is activated, so no duel is loaded and no system
    // share sheet opens. The share hook reports success and keeps what it was given as subject, a
    // bar, then text.
    lobby->multiplayer_searching_screen->start_duel = [this](engine::Engine&) { ++duels_started; };
    lobby->multiplayer_searching_screen->share_sheet = [this](const std::string& subject,
                                                              const std::string& text) {
      shared.push_back(subject + "|" + text);
      return true;
    };
    lobby->game_object().SetActive(true);
    RunFrames(1);
    return *lobby;
  }
  MultiplayerButton& button() { return *lobby->multiplayer_button; }
  MultiplayerSearching& searching() { return *lobby->multiplayer_searching_screen; }
  MultiplayerErrorPopup& popup() { return *lobby->error_popup; }
  PasswordController& keypad() { return *lobby->password_controller; }
  void Click() { button().OnClickWrapper(); }
  // Icons are numbered from 1 and the keys from 0, so Type(1) presses keys[0].
  void Type(int icon) { keypad().keys[static_cast<std::size_t>(icon - 1)]->OnClickWrapper(); }
  // Types the room code 123451 on the keypad and joins.
  void JoinRoom() {
    // This button toggles the room-code menu, so JoinRoom expects it to be closed. Six icons fill
    // the row and turn the main button into JoinDuel, which is what the final click needs.
    lobby->target_duel_button->OnClickWrapper();
    for (const int icon : {1, 2, 3, 4, 5, 1}) Type(icon);
    Click();
  }
  // True once the socket is open and the server has received verify_client; the tests send their
  // own frames only after that. It needs a server, so it must not follow Show(false).
  bool Connected() {
    if (!RunUntilReal([&] { return connection->IsConnected(); })) return false;
    return !server->NextCommand(0, "verify_client").is_null();
  }

  // The fixture owns the server, while connection and lobby point to components that belong to the
  // engine.
  std::unique_ptr<ScriptedServer> server;
  MultiplayerConnectionController* connection = nullptr;
  MultiplayerScreenController* lobby = nullptr;
  int duels_started = 0;
  std::vector<std::string> shared;
};

TEST_F(LobbyTest, TheMainButtonFollowsItsTransitionTable) {
  Show();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(button().current_state, S::FindDuel);
  // The room-code menu opens on HostDuel; icons make it locked, then JoinDuel.
  lobby->target_duel_button->OnClickWrapper();
  RunFrames(1);
  EXPECT_EQ(button().current_state, S::HostDuel);
  // A row that is neither empty nor full allows neither hosting nor joining.
  Type(1);
  EXPECT_EQ(button().current_state, S::None);
  Click();
  EXPECT_EQ(button().current_state, S::None) << "locked";
  // With the 1 typed before, the row now reads 153421 and is full.
  for (const int icon : {5, 3, 4, 2, 1}) Type(icon);
  EXPECT_EQ(button().current_state, S::JoinDuel);
  Type(2);
  EXPECT_EQ(keypad().GetRoomNamePassword().value(), "153421") << "a full row takes no more";
  Click();
  EXPECT_EQ(button().current_state, S::WaitingForJoin);
  EXPECT_EQ(button().ui_layer, MultiplayerButton::kScreenLayer);
  const json join = server->NextCommand(0, "join_room");
  EXPECT_EQ(join["room"], "153421");
  EXPECT_EQ(join["user_id"], connection->GetPlayerId());
  // The handler for start_game exists only while the player waits: one here, none after backing
  // out.
  EXPECT_EQ(connection->HandlerCount("start_game"), 1u);
  // Backing out leaves the room and a late start is not taken.
  Click();
  EXPECT_EQ(button().current_state, S::JoinDuel);
  EXPECT_FALSE(server->NextCommand(0, "leave_room").is_null());
  EXPECT_EQ(connection->HandlerCount("start_game"), 0u);

  // An empty row brings back the offer to host.
  keypad().reset_password_btn->OnClickWrapper();
  EXPECT_EQ(button().current_state, S::HostDuel);
  Click();
  EXPECT_EQ(button().current_state, S::WaitingForRoomCreation);
  EXPECT_FALSE(server->NextCommand(0, "host_room").is_null());
  Click();
  EXPECT_EQ(button().current_state, S::HostDuel);
  EXPECT_FALSE(server->NextCommand(0, "leave_room").is_null());
  // The answer to a host the player backed out of opens nothing.
  server->Send(0, R"({"command":"host_game_response","room_id":"111111","discord_publish_cooldown":0})");
  // Nothing is expected to happen, so the condition is never true. The ten frames give the answer
  // time to arrive; checking at once would pass even if the lobby opened the screen a moment
  // later.
  RunUntilReal([] { return false; }, 10);
  EXPECT_FALSE(searching().game_object().active_self());

  // The player asks to host once more, so the same kind of answer is now wanted and opens the
  // searching screen.
  Click();
  server->Send(0, R"({"command":"host_game_response","room_id":"153421","discord_publish_cooldown":12.5})");
  ASSERT_TRUE(RunUntilReal([&] { return searching().game_object().active_self(); }));
  RunFrames(1);
  EXPECT_EQ(button().current_state, S::HostDuel);
  EXPECT_EQ(connection->GetCurrentRoom(), "153421");
  // The cool-down starts at 12.5 and loses 0.1 a frame. The text cuts the fraction, so it still
  // reads 12 after the first few frames.
  EXPECT_EQ(searching().timer_text->text, "12");
  EXPECT_FALSE(searching().allow_discord_publish_click);
  // The share text of the code.
  ASSERT_TRUE(searching().NativeOSShare());
  EXPECT_EQ(shared.back(), std::string("Corvane duel share!|Duel me! ") + *TranslatePasswordToEmojis("153421"));

  // Pressed a second time, the button closes the room-code menu and the main button offers the
  // search again.
  lobby->target_duel_button->OnClickWrapper();
  RunUntilReal([] { return false; }, 8);
  EXPECT_EQ(button().current_state, S::FindDuel);
}

// The lobby's particles and backdrop take the duel colour, and the target colour while the
// room-code menu or the own-poster editor is open.
TEST_F(LobbyTest, TheBackgroundTakesTheColourOfWhatIsOpen) {
  Show(false);
  // Colours are compared as text so that a failure prints their numbers.
  const auto text = [](engine::Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
  };
  // The particles' colour, then the backdrop's.
  const auto colours = [&] {
    return text(lobby->background_particle->start_color) + " / " + text(lobby->m_Material->color);
  };
  const auto both = [&](engine::Color c) { return text(c) + " / " + text(c); };
  // With equal colours the checks below would hold whatever the lobby did.
  ASSERT_NE(lobby->particle_duel, lobby->particle_target);
  ASSERT_TRUE(lobby->editing_wanted) << "a first visit opens the own-poster editor by itself";
  EXPECT_EQ(colours(), both(lobby->particle_target)) << "on opening";
  // The editor is already open on a first visit, so this first toggle closes it.
  lobby->ToggleMyWantedEditor();
  EXPECT_EQ(colours(), both(lobby->particle_duel)) << "editor closed";
  lobby->target_duel_button->OnClickWrapper();
  EXPECT_EQ(colours(), both(lobby->particle_target)) << "room-code menu open";
  lobby->target_duel_button->OnClickWrapper();
  EXPECT_EQ(colours(), both(lobby->particle_duel)) << "room-code menu closed";
  lobby->ToggleMyWantedEditor();
  EXPECT_EQ(colours(), both(lobby->particle_target)) << "editor open again";
}

TEST_F(LobbyTest, PublishingWaitsOutItsCoolDown) {
  Show();
  ASSERT_TRUE(Connected());
  lobby->target_duel_button->OnClickWrapper();
  Click();
  // A cool-down of 0 makes publishing available as soon as the room is open.
  server->Send(0, R"({"command":"host_game_response","room_id":"123451","discord_publish_cooldown":0})");
  ASSERT_TRUE(RunUntilReal([&] { return searching().game_object().active_self(); }));
  EXPECT_TRUE(searching().allow_discord_publish_click);
  searching().ShareDiscord();
  EXPECT_FALSE(server->NextCommand(0, "publish_room_discord").is_null());
  // The first publish has started the cool-down on the client, so this click must not reach the
  // server. The wait is cut to 200 ms because it is expected to run out.
  searching().ShareDiscord();
  EXPECT_TRUE(server->NextCommand(0, "publish_room_discord", std::chrono::milliseconds(200)).is_null());
  // 605 frames are 60.5 s, enough for the cool-down to end; the text then stops at 00.
  RunFrames(605);
  EXPECT_TRUE(searching().allow_discord_publish_click);
  EXPECT_EQ(searching().timer_text->text, "00");
}

TEST_F(LobbyTest, NoConnectionShowsTheNoInternetPopupAfterOneSecond) {
  // A server that takes the connection and never answers: the kernel completes the handshake
  // of a listening socket nobody accepts on.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at zero, so the kernel picks a free one; getsockname reads it back, and
  // ntohs turns it into host byte order for the endpoint.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  MultiplayerSettings online;
  WebSocketEndpoint silent;
  silent.host = "127.0.0.1";
  silent.port = ntohs(address.sin_port);
  silent.secure = false;
  online.endpoint = silent;
  connection = &CreateManager<MultiplayerConnectionController>(engine(), online);
  engine::GameObject& root = engine().CreateObject("Screens");
  lobby = &BuildLobby(engine(), root);
  lobby->game_object().SetActive(true);
  // Eight frames are 0.8 s, before the popup is due; four more make 1.2 s, after it.
  RunFrames(8);
  EXPECT_FALSE(popup().game_object().active_self());
  RunFrames(4);
  ASSERT_TRUE(popup().game_object().active_self());
  EXPECT_EQ(popup().error_type, ErrorType::NoInternet);
  // The connection is taken down, with a frame to do it, while the listening socket is still open.
  engine().Destroy(connection->game_object());
  RunFrames(1);
  ::close(listener);
}

TEST_F(LobbyTest, WithoutAServerTheScreenSaysSoAndTheBotSearchStillWorks) {
  Show(false);
  EXPECT_TRUE(lobby->online_not_set_up->active_self());
  // Two seconds, twice the delay after which a failed connection shows its popup. Having no server
  // set up does not count as such a failure.
  RunFrames(20);
  EXPECT_FALSE(popup().game_object().active_self());
  Click();
  ASSERT_TRUE(searching().game_object().active_self());
  // Five seconds of search, ten of countdown, and five frames to spare.
  RunFrames(50 + 100 + 5);
  EXPECT_EQ(duels_started, 1);
  const MultiplayerEncounterData match =
      MultiplayerEncounterController::GetMultiplayerEncounterDataSerializer(engine()).Load();
  EXPECT_TRUE(match.enemy_config.is_bot);
  EXPECT_EQ(match.enemy_config.user_id, "enemy_bot");
  // No skin provider has been created in this test, and the bot's record still has its three
  // slots.
  EXPECT_EQ(match.enemy_config.skin_config.size(), 3u);
  EXPECT_EQ(match.player_config.character_skin, CharacterSkinType::Alien_1);
}

// The player's record carries the equipped skins, one a slot in the order Load, Shield, Shoot; a
// bot wears a skin of each slot drawn from the whole catalogue; the own poster shows the loadout.
TEST_F(LobbyTest, TheRecordsCarryTheEquippedSkinsAndABotWearsRandomOnes) {
  auto& skins = CreateManager<ActionSkinDataProvider>(
      engine(), LoadActionSkinContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/" +
                                      ActionSkinContent::kFileName)
                    .skins);
  RunFrames(1);
  skins.UnlockActionSkin(ActionSkinType::BangBang);
  skins.SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::BangBang);
  // A named player sees the poster rather than the poster's editor.
  MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Save("Dusty");
  Show(false);
  // The numbers are ActionSkinType values: 31 is BangBang, selected above, while 3 and 2 are the
  // defaults DefaultAmmo and DefaultShield. They are written out, so renumbering the enum fails
  // here.
  const std::vector<SkinSlot> equipped{
      {EncounterAction::Load, 3}, {EncounterAction::Shield, 2}, {EncounterAction::Shoot, 31}};
  EXPECT_EQ(lobby->GetPlayerMultiplayerConfig().skin_config, equipped);
  for (const auto& [name, skin] : {std::pair{"PosterShootSkin", ActionSkinType::BangBang},
                                   std::pair{"PosterLoadSkin", ActionSkinType::DefaultAmmo},
                                   std::pair{"PosterShieldSkin", ActionSkinType::DefaultShield}}) {
    const engine::GameObject* picture = engine().Find(name, true);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->GetComponent<engine::SpriteRenderer>()->sprite,
              skins.GetActionSkinData(skin)->original)
        << name;
  }

  // The draw is random, so no single bot proves anything. Over eight bots it is unlikely that a
  // random choice gives the same gun each time.
  std::set<int> guns;
  for (int bot = 0; bot < 8; ++bot) {
    const std::vector<SkinSlot> worn = lobby->GetBotEnemyConfig().skin_config;
    ASSERT_EQ(worn.size(), 3u);
    for (std::size_t slot = 0; slot < worn.size(); ++slot) {
      // The position in the list matters as well as the content: each slot must name the same
      // action as the player's record does.
      EXPECT_EQ(worn[slot].action, equipped[slot].action);
      const ActionSkinData* skin =
          skins.GetActionSkinData(static_cast<ActionSkinType>(worn[slot].skin));
      // The number must belong to a skin in the catalogue, and that skin must fit the slot it is
      // worn in.
      ASSERT_NE(skin, nullptr) << worn[slot].skin;
      EXPECT_EQ(skin->action_type, worn[slot].action) << ActionSkinTypeName(skin->action_skin_type);
    }
    // Index 2 is the Shoot slot, by the order checked above.
    guns.insert(worn[2].skin);
  }
  EXPECT_GT(guns.size(), 1u) << "eight bots, one gun";

  // The bot match hands both records on to the duel.
  Click();
  RunFrames(50 + 100 + 5);
  ASSERT_EQ(duels_started, 1);
  const MultiplayerEncounterData match =
      MultiplayerEncounterController::GetMultiplayerEncounterDataSerializer(engine()).Load();
  EXPECT_EQ(match.player_config.skin_config, equipped);
  EXPECT_EQ(match.enemy_config.skin_config.size(), 3u);
}

// An outdated client is sent to the store page; a build without that address hides the update
// button and lets the popup be closed instead, so the player is never shut in.
TEST_F(LobbyTest, TheUpdatePopupOpensTheStorePageOrCanBeClosedWithoutOne) {
  for (const std::string page : {"https://example.invalid/store", ""}) {
    SCOPED_TRACE(page.empty() ? "no store page" : "a store page");
    // Starting afresh for each address keeps a link opened in one round out of the list checked in
    // the next.
    StartAgain();
    Show(false);
    popup().store_page = page;
    popup().SetPopup(ErrorType::ClientNeedUpdate);
    popup().game_object().SetActive(true);
    RunFrames(1);
    // Exactly one of the two buttons is shown, whichever address is set.
    EXPECT_EQ(popup().one_button->game_object().active_self(), !page.empty());
    EXPECT_EQ(popup().exit_btn->game_object().active_self(), page.empty());
    if (!page.empty()) {
      popup().one_button->OnClickWrapper();
      RunFrames(1);
      EXPECT_EQ(engine().platform().opened_links(), std::vector<std::string>{page});
      // Opening the page does not make the client current, so the popup stays.
      EXPECT_TRUE(popup().IsShowing());
    }
  }
}

TEST_F(LobbyTest, CancellingTheBotSearchEvenInItsLastHalfSecondStartsNothing) {
  for (const double cancel_before_end : {4.0, 0.3}) {
    SCOPED_TRACE(cancel_before_end);
    StartAgain();
    Show(false);
    // Called directly to fix the length of the search at 5 s, so the moment of the cancel can be
    // placed exactly.
    lobby->StartGameRoutine(R"({"users":[]})", 5.0, S::FindDuel);
    // Cancelling 4.0 s before the end runs 10 frames; 0.3 s before the end runs 47, which is 4.7 s
    // into the search.
    RunFrames(static_cast<int>((5.0 - cancel_before_end) * 10));
    searching().main_btn->OnClickWrapper();
    EXPECT_TRUE(searching().cancelled());
    // Twenty seconds cover the rest of the search and the whole ten-second countdown, so a routine
    // that had survived the cancel would have started its duel by now.
    RunFrames(200);
    EXPECT_EQ(duels_started, 0);
    EXPECT_FALSE(searching().game_object().active_self());
    EXPECT_FALSE(searching().found_match);
  }
}

TEST_F(LobbyTest, BadStartDataSendThePlayerBackToTheLobbyWithThePopup) {
  const std::string me_placeholder = "@ME@";
  // In order: a single user, a peer with the skin number 999, the player listed twice, a users
  // field that is not a list, and an own entry without a skin. The player id is known only at run
  // time, hence the placeholder.
  const std::vector<std::string> bad{
      R"({"command":"start_game","users":[{"user_id":"@ME@","character_skin":15}]})",
      R"({"command":"start_game","users":[{"user_id":"@ME@","character_skin":15},{"user_id":"p","character_skin":999}]})",
      R"({"command":"start_game","users":[{"user_id":"@ME@","character_skin":15},{"user_id":"@ME@","character_skin":15}]})",
      R"({"command":"start_game","users":"two"})",
      R"({"command":"start_game","users":[{"user_id":"@ME@"},{"user_id":"p","character_skin":0}]})",
  };
  for (std::string frame : bad) {
    SCOPED_TRACE(frame);
    StartAgain();
    Show();
    ASSERT_TRUE(Connected());
    // The third frame holds the placeholder twice, so it is replaced until none is left. The loop
    // works on a copy of the table's entry and ends because the id does not contain the
    // placeholder.
    while (frame.find(me_placeholder) != std::string::npos) {
      frame.replace(frame.find(me_placeholder), me_placeholder.size(), connection->GetPlayerId());
    }
    // The lobby takes start_game only while it waits for a room, so the player has to join before
    // the frame is sent.
    JoinRoom();
    server->Send(0, frame);
    ASSERT_TRUE(RunUntilReal([&] { return popup().game_object().active_self(); }, 1000));
    // Twelve seconds outlast the countdown, so one still running behind the popup would show up as
    // a started duel.
    RunFrames(120);
    EXPECT_EQ(duels_started, 0);
    EXPECT_FALSE(searching().found_match);
    EXPECT_FALSE(searching().game_object().active_self());
    // A refused start must not leave a match record behind either.
    EXPECT_FALSE(MultiplayerEncounterController::GetMultiplayerEncounterDataSerializer(engine()).Exists());
  }
}

TEST_F(LobbyTest, AJoinersStartCountsDownAndStoresTheFilteredPeer) {
  Show();
  ASSERT_TRUE(Connected());
  JoinRoom();
  const std::string me = connection->GetPlayerId();
  // The host comes first in the list, so the player's own entry has to be found by user_id and not
  // by its position.
  server->Send(0, R"({"command":"start_game","users":[{"user_id":"host","name":"Abcdefghijklmnopq","character_skin":20},{"user_id":")" +
                      me + R"(","character_skin":15}]})");
  ASSERT_TRUE(RunUntilReal([&] { return searching().found_match; }));
  EXPECT_EQ(button().current_state, S::JoinDuel);
  // The cancel does nothing once a match is found; the countdown lasts ten seconds.
  searching().main_btn->OnClickWrapper();
  // 9.5 s after the match was found nothing has started; ten more frames make 10.5 s, and the duel
  // has started exactly once.
  RunFrames(95);
  EXPECT_EQ(duels_started, 0);
  RunFrames(10);
  EXPECT_EQ(duels_started, 1);
  const MultiplayerEncounterData match =
      MultiplayerEncounterController::GetMultiplayerEncounterDataSerializer(engine()).Load();
  EXPECT_EQ(match.enemy_config.user_id, "host");
  // The name sent has 17 letters and is cut to its first 12 before it is stored.
  EXPECT_EQ(match.enemy_config.name, "Abcdefghijkl");
  EXPECT_EQ(match.player_config.user_id, me);
}

TEST_F(LobbyTest, TheConnectionIconFollowsTheSocket) {
  // A named player: the poster with the icon is not covered by the editor.
  MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Save("Slim");
  Show();
  const ConnectionStatusDisplay& icon =
      *engine().Find("ConnectionStatus", true)->GetComponent<ConnectionStatusDisplay>();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(icon.sprite_renderer->sprite, icon.connected_sprite);
  // The close travels over a real socket, so both the icon and the popup are waited for rather
  // than checked at once.
  server->Close(0);
  EXPECT_TRUE(RunUntilReal([&] { return icon.sprite_renderer->sprite == icon.disconnected_sprite; }));
  // The lost connection's popup listens above the screen's buttons, the waiting one's included.
  ASSERT_TRUE(RunUntilReal([&] { return popup().game_object().active_self(); }));
  EXPECT_GT(popup().exit_btn->ui_layer, MultiplayerButton::kWaitingLayer);
  EXPECT_GT(popup().one_button->ui_layer, MultiplayerButton::kWaitingLayer);
}

TEST_F(LobbyTest, AWonMatchPlaysTheStreakPopupWithItsSparksAndTheNewRanksIcon) {
  MultiplayerStreakController& streak = CreateManager<MultiplayerStreakController>(engine());
  // The result is stored before the screen opens, because the screen plays the popup for a result
  // it finds on opening.
  MultiplayerStreakController::SetMultiplayerResultSerializer(engine(), MultiplayerResult::PlayerWon);
  Show(false);
  StreakPopUp& streak_popup = *lobby->streak_pop_up;
  EXPECT_TRUE(Find<InputController>(engine())->input_lock) << "locked until the popup shows";
  // Show has already run one frame, so this reaches 0.4 s and the popup is still hidden; two more
  // frames pass the half second.
  RunFrames(3);
  EXPECT_FALSE(streak_popup.game_object().active_self());
  RunFrames(2);
  ASSERT_TRUE(streak_popup.is_active) << "half a second after the screen showed";
  EXPECT_EQ(streak_popup.streak_text_win->text, "1/1") << "the completed rank";

  // No server takes part here, so the waits run on engine frames alone.
  ASSERT_TRUE(engine().RunUntil([&] { return streak_popup.sparks_pr->particle_count() > 0; }, 30))
      << "the chest's sparks";
  ASSERT_TRUE(engine().RunUntil([&] { return engine().Find("RankUpParticle") != nullptr; }, 40));
  ASSERT_TRUE(engine().RunUntil([&] { return engine().Find("RankUpSpriteParticle") != nullptr; }, 10));
  const engine::GameObject& rank_icon = *engine().Find("RankUpSpriteParticle");
  EXPECT_EQ(rank_icon.GetComponent<engine::SpriteRenderer>()->sprite, streak.GetSpriteForRank(1));
  // The popup keeps the old rank's picture while the new icon is in flight, and changes it only
  // when the icon arrives.
  EXPECT_EQ(streak_popup.streak_sprite_win->sprite, streak.GetSpriteForRank(0)) << "until the icon lands";
  ASSERT_TRUE(engine().RunUntil([&] { return !streak_popup.game_object().active_self(); }, 80));
  EXPECT_EQ(streak_popup.streak_sprite_win->sprite, streak.GetSpriteForRank(1));
  // One win completed the first rank, shown as 1/1 in the popup; the lobby then starts the next
  // rank at none of three wins.
  EXPECT_EQ(lobby->user_win_streak->text, "0/3");
  EXPECT_EQ(lobby->user_win_streak_sprite->sprite, streak.GetSpriteForRank(1));
}

// A booster stock held in memory. Being a component, it can be created as a manager like the real
// ones, and the test sets and reads its counts directly.
class CountedStock final : public engine::Component, public BoosterStock {
 public:
  std::map<BoosterType, int> counts;
  int GetBoosterCount(BoosterType type) const override {
    // A type that was never set counts as 0; find is used because operator[] would insert an entry
    // and cannot be called in a const method.
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second;
  }
  bool ConsumeBooster(BoosterType type) override {
    // With none left it returns false and changes nothing, so taking a booster cannot push a count
    // below zero.
    if (GetBoosterCount(type) <= 0) return false;
    --counts[type];
    return true;
  }
};

TEST_F(LobbyTest, TheOnlyOwnedBoosterIsPreselectedAndTakenOnlyWhenTheDuelLoads) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    StartAgain();
    // The stock is created before the screen opens, since the searching screen preselects the one
    // type it finds there.
    CountedStock& stock = CreateManager<CountedStock>(engine());
    stock.counts[BoosterType::QuickDraw] = 2;
    Show(false);
    Click();
    ASSERT_TRUE(searching().game_object().active_self());
    EXPECT_TRUE(searching().is_any_booster_selected);
    EXPECT_EQ(searching().currently_selected_booster_type, BoosterType::QuickDraw);
    EXPECT_EQ(searching().booster_info->text, "SHOOT without spending bullets");
    // An unowned one cannot be chosen; clicking the chosen one again unselects it.
    searching().OnClickBooster(searching().booster_buttons[0]);
    // Clicking the type that is not in stock selects nothing and also drops the current selection.
    EXPECT_FALSE(searching().is_any_booster_selected);
    // Selects QuickDraw again in the first round; the second goes on with no booster.
    if (keep) searching().OnClickBooster(searching().booster_buttons[1]);
    ASSERT_TRUE(engine().RunUntil([&] { return searching().found_match; }, 60));
    RunFrames(95);
    EXPECT_EQ(stock.counts[BoosterType::QuickDraw], 2) << "nothing is taken before the countdown ends";
    // The earlier 95 frames stopped at 9.5 s of the countdown; these bring it to 11.5 s, past its
    // end. The stock then falls from 2 to 1 if the booster was kept, and otherwise stays at 2.
    RunFrames(20);
    ASSERT_EQ(duels_started, 1);
    EXPECT_EQ(stock.counts[BoosterType::QuickDraw], keep ? 1 : 2);
    const auto saved = BoosterDataSerializer(engine()).Load();
    // A record is written in both rounds: QuickDraw with three uses, or None with zero.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->type, keep ? BoosterType::QuickDraw : BoosterType::None);
    EXPECT_EQ(saved->uses, keep ? 3 : 0);
  }
}

}  // namespace
}  // namespace corvane::testing
