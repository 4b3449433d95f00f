/*
 * Plays online duels in the real scene, from the first turn to the result panel, against a bot, a
 * scripted server or the game server. Where there is a connection, it is made before StartMatch,
 * which takes the player's own id from it; turns then travel as dispatches keyed by player id and
 * turn number. Two clocks matter: game time moves 0.1 s a frame, while sockets need real time, so
 * waits on the network go through RunUntilReal. An ended match stores its result, may show a popup
 * that must be closed, and then shows the panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "duel/indication/encounter_action_indicator.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/info_controller.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/ui/map_start_screen.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/pvp/turn_timer_controller.h"
#include "multiplayer/screens/multiplayer_error_popup.h"
#include "multiplayer/streaks/multiplayer_result.h"
#include "services/parvex_analytics.h"
#include "tests/duel/duel_fixture.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tools/game_server/game_server.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using nlohmann::json;

MultiplayerPlayerConfig Config(std::string user_id, std::string name, CharacterSkinType avatar,
                               bool bot = false) {
  MultiplayerPlayerConfig config;
  config.is_bot = bot;
  config.user_id = std::move(user_id);
  config.name = std::move(name);
  config.skin_config = {{A::Load, 0}, {A::Shield, 0}, {A::Shoot, 0}};
  config.character_skin = avatar;
  return config;
}

// An online duel in the real "game_scene" through the real connection, against a scripted peer
// or the game server; the clock is the fixture's fixed 0.1 s frames, sockets are real.
class OnlineDuelTest : public DuelTest {
 protected:
  OnlineDuelTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // The settings are changed before Fresh, so the online parts are in place by the time a duel
    // starts.
    settings.run.wanted = "Multiplayer";
    AddOnlineDuel(settings);
    Fresh();
  }

  // A new engine with the managers of an online duel; the analytics client is the real one, whose
  // install id the connection takes.
  void Fresh() {
    // The engine is replaced first; the frame length and the managers below are then set up for
    // the new one. A test that calls Fresh again must connect and start its match again.
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    AddPersistent<HeldAds>();
    engine::GameObject& analytics =
        engine().CreateObject(std::string(ParvexAnalytics::kObjectName));
    analytics.AddComponent<ParvexAnalytics>();
    // Starting a duel loads a scene, which would otherwise destroy this object and the avatar
    // provider below.
    engine().DontDestroyOnLoad(analytics);
    engine().DontDestroyOnLoad(CreateManager<MultiplayerAvatarDataProvider>(engine()).game_object());
  }

  // Frames with a little real time for the sockets, bounded.
  bool RunUntilReal(const std::function<bool()>& condition, int max_frames = 600) {
    // The condition is tested before each frame and once more after the last. The default 600
    // frames are 60 s of game time but little more than a second of sleeping. A condition that
    // returns false turns this into "run that many frames and let the sockets work".
    for (int frame = 0; frame < max_frames; ++frame) {
      if (condition()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  MultiplayerConnectionController& Connect(const WebSocketEndpoint& endpoint) {
    MultiplayerSettings online;
    online.endpoint = endpoint;
    auto& connection = CreateManager<MultiplayerConnectionController>(engine(), online);
    engine().DontDestroyOnLoad(connection.game_object());
    // Init waits for the player id, since the connection identifies itself to the server with it.
    // IsConnected needs a second wait because the handshake goes over a real socket.
    EXPECT_TRUE(RunUntilReal([&] { return connection.HasPlayerId(); }));
    connection.Init();
    EXPECT_TRUE(RunUntilReal([&] { return connection.IsConnected(); }));
    return connection;
  }

  // A scripted server that has taken the connection's verify.
  MultiplayerConnectionController& ConnectScripted() {
    scripted = std::make_unique<ScriptedServer>();
    MultiplayerConnectionController& connection = Connect(scripted->Endpoint());
    // Taking the verify command here means a test starts with the connection already announced.
    // NextCommand gives a null value when the command does not arrive in time.
    EXPECT_FALSE(scripted->NextCommand(0, "verify_client").is_null());
    return connection;
  }

  void StartMatch(const MultiplayerPlayerConfig& opponent) {
    MultiplayerConnectionController* connection = Find<MultiplayerConnectionController>(engine());
    // Dispatches from the server name the player by this id, so it must be the connection's own.
    // "player-1" serves matches without a connection, as against a bot.
    const std::string own = connection != nullptr ? connection->GetPlayerId() : "player-1";
    // Both players must be handed over before StartDuel, because the controller in the new scene
    // reads them from there.
    MultiplayerEncounterController::SetupForMultiplayerMatch(
        engine(), Config(own, "Me", static_cast<CharacterSkinType>(5)), opponent);
    StartDuel();
  }

  // Valid once StartMatch has put a multiplayer controller into the scene; before that the cast
  // has nothing to give. The popup and panel helpers below depend on it too.
  MultiplayerEncounterController& online() {
    return *dynamic_cast<MultiplayerEncounterController*>(&controller());
  }
  MultiplayerErrorPopup& popup() { return *online().error_popup; }
  MultiplayerGameOverController& panel() { return *online().multiplayer_gameover; }
  MultiplayerResult StoredResult() { return GetMultiplayerResultSerializer(engine()).LoadOrDefault(); }

  // The ending runs to its result panel, which is then closed; true when it reached "map" or its
  // stand-in line.
  void WaitForPanel() {
    // A failed ASSERT here leaves just this helper, not the calling test. The cap of 100 frames is
    // 10 s of game time.
    ASSERT_TRUE(RunUntilReal([&] { return panel().game_object().active_self(); }, 100));
  }
  void ClosePopup() {
    // The popup is awaited, closed with its button and then awaited again until it is hidden, so
    // the caller goes on from a settled screen.
    ASSERT_TRUE(RunUntilReal([&] { return popup().game_object().active_self(); }, 50));
    popup().one_button->OnClickWrapper();
    ASSERT_TRUE(RunUntilReal([&] { return !popup().game_object().active_self(); }, 50));
  }

  std::unique_ptr<ScriptedServer> scripted;
};

TEST_F(OnlineDuelTest, TheOpponentIsItsAvatarAndTheCountersTakeTheirOnlinePlaces) {
  StartMatch(Config("enemy_bot", "Rusty", static_cast<CharacterSkinType>(38), true));
  ASSERT_TRUE(EncounterController::IsMultiplayer(engine()));
  ASSERT_NE(dynamic_cast<MultiplayerEncounterController*>(&controller()), nullptr);
  const MultiplayerContent& content = LoadedMultiplayerContent(engine());
  const auto avatar = std::find_if(content.avatars.begin(), content.avatars.end(), [](auto& each) {
    return each.type == static_cast<CharacterSkinType>(38);
  });
  ASSERT_NE(avatar, content.avatars.end());
  // The opponent is drawn from the content entry for its avatar type, so the enemy in the scene
  // carries the id of that entry.
  EXPECT_EQ(enemy().chosen_enemy_config->id, avatar->enemy_config.id);
  EXPECT_EQ(enemy().type, EnemyType::Worm);
  EXPECT_EQ(enemy().ammo->transform().position, enemy().ammo->multiplayer_pos);
  EXPECT_EQ(enemy().shield->transform().position, enemy().shield->multiplayer_pos);
  EXPECT_TRUE(online().turn_timer_controller->game_object().active_self());
  EXPECT_EQ(engine().Find("EnemyName")->GetComponent<engine::UIText>()->text, "Rusty");
  EXPECT_EQ(engine().Find("PlayerName")->GetComponent<engine::UIText>()->text, "Me");
  // Until the match is won, it counts as lost.
  EXPECT_EQ(StoredResult(), MultiplayerResult::PlayerLost);
}

TEST_F(OnlineDuelTest, AnUnknownAvatarIsDrawnAsTheFallback) {
  // None has no entry in the content, which makes it a handy unknown avatar. The match must still
  // start, with the fallback's enemy.
  MultiplayerPlayerConfig opponent = Config("enemy_bot", "Odd", CharacterSkinType::None, true);
  StartMatch(opponent);
  const AvatarData& fallback = Find<MultiplayerAvatarDataProvider>(engine())->GetAvatarData(
      MultiplayerAvatarDataProvider::kFallbackAvatar);
  EXPECT_EQ(enemy().chosen_enemy_config->id, fallback.enemy_config.id);
}

TEST_F(OnlineDuelTest, ABotAnswersWithinItsDelayAndTheMatchPlaysToTheWinPanel) {
  StartMatch(Config("enemy_bot", "Rusty", static_cast<CharacterSkinType>(38), true));
  // No server is needed for a bot.
  ASSERT_EQ(Find<MultiplayerConnectionController>(engine()), nullptr);
  const double turn_start = engine().time().unscaled_time();
  ASSERT_TRUE(Press("LoadButton"));
  auto* indicator = Find<EncounterActionIndicator>(engine());
  EXPECT_TRUE(indicator->waiting_for_enemy);
  // The plain RunUntil is enough here because no socket is involved. The bot's answer is filed
  // under turn 0 in turn_to_data, in the same place as a peer's dispatch. At 0.1 s a frame the
  // accepted delay is 9 to 32 frames, well inside the cap of 100.
  ASSERT_TRUE(engine().RunUntil([&] { return online().turn_to_data.contains(0); }, 100));
  const double answered = engine().time().unscaled_time() - turn_start;
  EXPECT_GE(answered, 0.9);
  EXPECT_LE(answered, 3.2);
  WaitForPress();
  // The bot's hearts are taken one turn at a time; an always-shielding bot would still fall
  // within the cap because its shield uses run out.
  for (int turn = 0; turn < 60 && !online().IsEncounterEnded(); ++turn) {
    if (enemy().GetHearts() <= 0) break;
    // The player shoots whenever it has a bullet and loads otherwise, which presses the bot
    // towards its end. The bot's moves are not fixed, so the test accepts a win or a loss and
    // checks that the stored result agrees with the ending.
    const A next = player().GetBullets() > 0 ? A::Shoot : A::Load;
    if (!PlayTurn(next)) break;
    if (player().GetHearts() <= 0) break;
  }
  ASSERT_TRUE(engine().RunUntil([&] { return online().ending() != MultiplayerEncounterController::Ending::None; }, 200));
  const bool won = online().ending() == MultiplayerEncounterController::Ending::Won;
  WaitForPanel();
  EXPECT_EQ(StoredResult(), won ? MultiplayerResult::PlayerWon : MultiplayerResult::PlayerLost);
  panel().backhome_btn->OnClickWrapper();
  // The button leads back to the map scene, which reads this session flag to open the online
  // screen.
  EXPECT_TRUE(engine().RunUntil([&] { return engine().Session<MapStartScreen>().should_go_to_pvp_screen; }, 100));
}

TEST_F(OnlineDuelTest, TheTurnGoesToTheServerAndOnlyThatTurnsDispatchEndsTheWait) {
  MultiplayerConnectionController& connection = ConnectScripted();
  const std::string me = connection.GetPlayerId();
  StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
  ASSERT_TRUE(Press("ShieldButton"));
  const json sent = scripted->NextCommand(0, "game_action");
  // The expected command is parsed and written out again so that spacing and key order do not
  // count in the comparison.
  EXPECT_EQ(sent.dump(), json::parse(command::GameAction(me, A::Shield, 0).dump()).dump());
  // A poll follows at once and then each second.
  EXPECT_EQ(scripted->NextCommand(0, "get_game_actions")["turn"], 0);
  // Eleven frames are 1.1 s, just enough for the next poll of a one-second interval.
  RunUntilReal([] { return false; }, 11);
  EXPECT_EQ(scripted->NextCommand(0, "get_game_actions")["turn"], 0);
  // Bad dispatches are logged and ignored; another turn's is kept and does not end the wait.
  scripted->Send(0, R"({"command":"game_action_dispatch","turn":0})");
  // The first bad dispatch lacks both actions and the second names an action that does not exist.
  scripted->Send(0, R"({"command":"game_action_dispatch","peer-1":"Dance",")" + me + R"(":"Shield","turn":0})");
  scripted->Send(0, "{\"command\":\"game_action_dispatch\",\"peer-1\":\"Load\",\"" + me + "\":\"Shield\",\"turn\":1}");
  // Messages on one socket arrive in order. Once turn 1 is in the map, both bad dispatches have
  // been handled as well, so the missing turn 0 below means they were ignored and not merely late.
  ASSERT_TRUE(RunUntilReal([&] { return online().turn_to_data.contains(1); }, 100));
  RunFrames(5);
  EXPECT_FALSE(online().turn_to_data.contains(0));
  EXPECT_TRUE(controller().IsinTurnProcess());
  scripted->Send(0, "{\"command\":\"game_action_dispatch\",\"peer-1\":\"Load\",\"" + me + "\":\"Shield\",\"turn\":0}");
  ASSERT_TRUE(RunUntilReal([&] { return controller().IsWaitingForPress(); }, 200));
  // The peer loaded in turn 0, hence one bullet. Its Load for turn 1 is stored but not yet played,
  // or there would be two.
  EXPECT_EQ(enemy().GetBullets(), 1);
  EXPECT_EQ(online().turn_count, 1);
}

TEST_F(OnlineDuelTest, ADispatchBeforeThePressResolvesTheTurnAtOnce) {
  MultiplayerConnectionController& connection = ConnectScripted();
  const std::string me = connection.GetPlayerId();
  StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
  scripted->Send(0, "{\"command\":\"game_action_dispatch\",\"peer-1\":\"Load\",\"" + me + "\":\"Load\",\"turn\":0}");
  // Waiting for the stored dispatch makes sure it is there before the button is pressed; otherwise
  // this would be the ordinary order again.
  ASSERT_TRUE(RunUntilReal([&] { return online().turn_to_data.contains(0); }, 100));
  ASSERT_TRUE(Press("LoadButton"));
  ASSERT_TRUE(RunUntilReal([&] { return controller().IsWaitingForPress(); }, 200));
  EXPECT_EQ(player().GetBullets(), 1);
  EXPECT_EQ(enemy().GetBullets(), 1);
}

TEST_F(OnlineDuelTest, AnOpponentWhoLetsTheTimerRunOutIsReportedAtOnceAndEveryThreeSeconds) {
  ConnectScripted();
  // Must be set before StartMatch, which builds the scene's controller. The shorter turn of 2000
  // ms is 20 frames.
  settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
    EncounterController& plain = object.AddComponent<EncounterController>();
    object.AddComponent<MultiplayerEncounterController>().turn_time_ms = 2000;
    return plain;
  };
  StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
  TurnTimerController& bar = *online().turn_timer_controller;
  const float full = bar.width();
  // Runs the given frames, then counts the reports that reached the server. The loop waits up to
  // 150 ms of real time for each one and runs no frames, so the game clock stands still while it
  // counts.
  const auto reports = [&](int frames) {
    RunUntilReal([] { return false; }, frames);
    int count = 0;
    while (!scripted->NextCommand(0, "opponent_timeout", std::chrono::milliseconds(150)).is_null()) {
      ++count;
    }
    return count;
  };
  // Added up from the start of the turn: 1.8 s gives no report, 2.1 s the first, 4.8 s nothing
  // new, 5.2 s the one due at 5 s and 8.2 s the one due at 8 s. The calls build on each other, so
  // a changed frame count shifts those after it.
  EXPECT_EQ(reports(18), 0);
  EXPECT_LT(bar.width(), full);
  EXPECT_EQ(reports(3), 1) << "at once when the 2 s are over";
  EXPECT_EQ(reports(27), 0);
  EXPECT_EQ(reports(4), 1) << "then every 3 s";
  EXPECT_EQ(reports(30), 1);
}

TEST_F(OnlineDuelTest, EachEndingStoresItsResultAndShowsItsPanel) {
  // Of these endings the opponent leaving is the one that wins the match. A forfeit is the
  // player's own choice and skips the popup.
  enum class How { ServerTimeOut, OpponentLeft, OwnDisconnect, ConnectionGone, Forfeit };
  struct Case {
    How how;
    bool popup;
    MultiplayerResult result;
    MultiplayerEncounterController::Ending ending;
  };
  using E = MultiplayerEncounterController::Ending;
  for (const Case c : {Case{How::ServerTimeOut, true, MultiplayerResult::PlayerLost, E::Lost},
                       Case{How::OpponentLeft, true, MultiplayerResult::PlayerWon, E::Won},
                       Case{How::OwnDisconnect, true, MultiplayerResult::PlayerLost, E::Lost},
                       Case{How::ConnectionGone, true, MultiplayerResult::PlayerLost, E::Lost},
                       Case{How::Forfeit, false, MultiplayerResult::PlayerLost, E::Lost}}) {
    SCOPED_TRACE(static_cast<int>(c.how));
    // The case before this one ended its match and lost its connection, so each case needs a new
    // engine.
    Fresh();
    ConnectScripted();
    StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
    switch (c.how) {
      case How::ServerTimeOut:
        scripted->Send(0, R"({"command":"action_timeout"})");
        break;
      case How::OpponentLeft:
        scripted->Send(0, R"({"command":"opponent_disconnected","user_id":"peer-1"})");
        break;
      case How::OwnDisconnect:
        scripted->Close(0);
        break;
      case How::ConnectionGone:
        // No message announces this loss. The press that follows has to send a turn and finds the
        // connection gone.
        engine().Destroy(*engine().Find(MultiplayerConnectionController::kObjectName));
        ASSERT_TRUE(Press("LoadButton"));
        break;
      case How::Forfeit:
        // The leave button belongs to what the first button opens, so the two clicks must keep
        // this order. The server is told with user_disconnect.
        Find<InfoController>(engine())->trait_btn->OnClickWrapper();
        Find<InfoController>(engine())->leave_btn->OnClickWrapper();
        EXPECT_FALSE(scripted->NextCommand(0, "user_disconnect").is_null());
        break;
    }
    if (c.popup) {
      ASSERT_TRUE(RunUntilReal([&] { return popup().game_object().active_self(); }, 100));
      // While the popup is open the result is already the final one.
      EXPECT_EQ(StoredResult(), c.result);
      ClosePopup();
    }
    WaitForPanel();
    EXPECT_EQ(online().ending(), c.ending);
    EXPECT_EQ(StoredResult(), c.result);
    // The connection object is gone by the time the panel shows, whichever way the match ended, so
    // another online match has to make a new one.
    EXPECT_EQ(engine().Find(MultiplayerConnectionController::kObjectName), nullptr);
    panel().backhome_btn->OnClickWrapper();
    EXPECT_TRUE(engine().RunUntil(
        [&] { return engine().Session<MapStartScreen>().should_go_to_pvp_screen; }, 100));
    // Frees the old server before the next case builds its own; plain assignment would create the
    // new one first.
    scripted.reset();
  }
}

TEST_F(OnlineDuelTest, AnOpponentWhoLeavesDuringAKnownTurnLetsTheTurnPlayOutFirst) {
  MultiplayerConnectionController& connection = ConnectScripted();
  const std::string me = connection.GetPlayerId();
  StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
  ASSERT_TRUE(Press("LoadButton"));
  // The winner's game closes at once; here the dispatch and the leaving come together.
  scripted->Send(0, "{\"command\":\"game_action_dispatch\",\"peer-1\":\"Shoot\",\"" + me +
                        "\":\"Load\",\"turn\":0}");
  // Sent right behind the dispatch, so the leaving is likely to arrive while turn 0 is still
  // playing. It must wait for that turn and not cut it off.
  scripted->Send(0, R"({"command":"opponent_disconnected","user_id":"peer-1"})");
  ASSERT_TRUE(RunUntilReal([&] { return popup().game_object().active_self(); }, 300));
  EXPECT_EQ(online().turn_count, 1) << "the turn was resolved before the leaving ended the match";
  // The peer's shot met a Load instead of a Shield, so one of the three hearts is lost before the
  // match is won.
  EXPECT_EQ(player().GetHearts(), 2);
  EXPECT_EQ(popup().error_type, ErrorType::InGameOpponentDisconnect);
  ClosePopup();
  WaitForPanel();
  EXPECT_EQ(online().ending(), MultiplayerEncounterController::Ending::Won);
}

TEST_F(OnlineDuelTest, TwoPlayersDuelThroughTheGameServer) {
  game_server::Options options;
  // Port 0 lets the system pick a free one, so the real number has to be read from the server
  // after Start.
  options.port = 0;
  game_server::Server server(options);
  server.Start();
  WebSocketEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server.port();
  endpoint.secure = false;
  MultiplayerConnectionController& connection = Connect(endpoint);
  const std::string me = connection.GetPlayerId();
  std::string room;
  // The handler writes into the local room, which therefore has to outlive the wait below. The
  // peer can join only after the server has answered with the room id.
  connection.RegisterEventHandler("host_game_response",
                                  {this, "test", [&](const engine::ContentNode& frame) {
                                     room = frame.json().value("room_id", "");
                                   }});
  ASSERT_TRUE(connection.SendHostRoomCommand(Config(me, "Me", static_cast<CharacterSkinType>(5))));
  ASSERT_TRUE(RunUntilReal([&] { return !room.empty(); }));
  // The peer is a bare socket that speaks the protocol by hand: it verifies first, then joins, and
  // the start_game reply shows that the server has paired the two.
  TestSocket peer(endpoint);
  ASSERT_TRUE(peer.WaitOpen());
  peer.Send(command::VerifyClient("peer-1", 1));
  peer.Send(command::JoinRoom(room, Config("peer-1", "Peer", static_cast<CharacterSkinType>(16))));
  ASSERT_FALSE(peer.NextCommand("start_game").is_null());
  StartMatch(Config("peer-1", "Peer", static_cast<CharacterSkinType>(16)));
  // Three turns: both load, the player shields the peer's shot, both load again.
  const A mine[] = {A::Load, A::Shield, A::Load};
  const A theirs[] = {A::Load, A::Shoot, A::Load};
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(Press(turn == 1 ? "ShieldButton" : "LoadButton")) << turn;
    // The peer answers after the player's press, and the server's dispatch then carries both
    // actions. The check on the player's own entry shows that its action reached the server under
    // the right turn.
    peer.Send(command::GameAction("peer-1", theirs[turn], turn));
    const json dispatch = peer.NextCommand("game_action_dispatch");
    EXPECT_EQ(dispatch[me], EncounterActionName(mine[turn]));
    ASSERT_TRUE(RunUntilReal([&] { return controller().IsWaitingForPress(); }, 300)) << turn;
  }
  // Bullets by turn, player to peer: 1 to 1 after both load, 1 to 0 after the shielded shot, 2 to
  // 1 at the end. The shield saved the heart, so all three are left.
  EXPECT_EQ(player().GetHearts(), 3);
  EXPECT_EQ(player().GetBullets(), 2);
  EXPECT_EQ(enemy().GetBullets(), 1);
  // Closing the socket is all the peer does to leave. The server has to notice it and tell the
  // player, whose match is then won.
  peer.Close();
  ClosePopup();
  WaitForPanel();
  EXPECT_EQ(StoredResult(), MultiplayerResult::PlayerWon);
}

}  // namespace
}  // namespace corvane::testing
