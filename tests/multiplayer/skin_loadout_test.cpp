// The skins of an online match: the opponent's record is what its duel side wears, a record's
// skin that the catalogue does not hold in that slot falls back to the slot's default, and, end to
// end through the game as it is composed and a loopback game server, a skin bought and equipped
// is what the opponent receives and what the duel shows for the player, and the opponent's skins
// are what the duel shows for the enemy.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "campaign/campaign_scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/indication/encounter_action_indicator.h"
#include "economy/economy_scenes.h"
#include "economy/gold_controller.h"
#include "economy/skin_displays.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/foundation_managers.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_up_flag.h"
#include "foundation/ui/text_box_controller.h"
#include "front/map_scene.h"
#include "front/menu_shell.h"
#include "front/skins_screen.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/multiplayer_managers.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/protocol/multiplayer_commands.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/online_duel_scene.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/room_code.h"
#include "services/service_managers.h"
#include "tests/duel/duel_fixture.h"
#include "tests/economy/economy_fixture.h"
#include "tests/multiplayer/support/websocket_peers.h"
#include "tools/game_server/game_server.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using T = ActionSkinType;
using nlohmann::json;

// One builder serves both kinds of opponent. The bot flag also picks the id: "enemy_bot" for a
// bot, "peer-1" for a person. The end-to-end test verifies its socket as "peer-1" and Turn() sends
// actions under that id, so all three places have to change together.
MultiplayerPlayerConfig Opponent(std::vector<SkinSlot> skins, bool bot = true) {
  MultiplayerPlayerConfig config;
  config.is_bot = bot;
  config.user_id = bot ? "enemy_bot" : "peer-1";
  config.name = "Rusty";
  config.skin_config = std::move(skins);
  config.character_skin = static_cast<CharacterSkinType>(16);
  return config;
}

// Searches the shipped catalogue from the front and returns the first skin of the type. A type the
// catalogue lacks throws, so an expectation can't quietly compare against an empty picture or
// sound.
const ActionSkinData& Skin(T type) {
  for (const ActionSkinData& skin : ShippedEconomy()->skins.skins) {
    if (skin.action_skin_type == type) return skin;
  }
  throw std::logic_error("no such skin");
}

// ---- The opponent's record in the duel ----

struct OpponentCase {
  // Becomes the suffix of the generated test name, so it has to be unique in the suite and made of
  // letters, digits or underscores.
  const char* name;
  // What the opponent claims to wear. Ids may be wrong for their slot and slots may be missing;
  // those are the cases the fallback exists for.
  std::vector<SkinSlot> skin_config;
  // Copied onto the indicator once the scene is loaded. The two cases with kOwnSkins differ only
  // in this flag and expect the same result: a match opponent's record wins over random enemy
  // skins.
  bool random_enemy_skin;
  // The skins expected after any fallback, not the ones the record names.
  T gun, shield, load;
  const char* warning;  // a fragment of the warning logged; null: none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failure would show the struct as raw bytes.
void PrintTo(const OpponentCase& c, std::ostream* out) {
  *out << c.name;
}

// A bot match in the real duel scene with the economy around it: a bot's record passes through
// the same hand-over as a peer's and needs no server.
class OpponentSkinsTest : public DuelTest, public ::testing::WithParamInterface<OpponentCase> {
 protected:
  // Only prepares the managers and the scene settings. The test body registers and loads the
  // scene, because the match has to be handed over before the duel starts.
  OpponentSkinsTest() {
    // Keeps the warnings that the fallback cases provoke off the console. The cases still see
    // them, since they read the log through LogCapture.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    AddKept<CountingReporter>(engine(), AnalyticsReporterInterface::kObjectName);
    AddEconomyManagers(engine(), *ShippedEconomy());
    // The provider is created before the duel scene is loaded, so it has to be marked to survive
    // that load.
    engine().DontDestroyOnLoad(
        CreateManager<MultiplayerAvatarDataProvider>(engine()).game_object());
    settings.run.wanted = "Multiplayer";
    // This assigns the whole extension, so it comes before AddOnlineDuel, which works on the same
    // settings; in the other order it would replace whatever that call had put there.
    settings.extend = EconomyRunScenes(ShippedEconomy()).duel.extend;
    AddOnlineDuel(settings);
  }
};

// Each case checks the skins at three levels: the enemy's configuration, the indicator's skin
// data, and the sprites and sound in the scene. A skin that is resolved correctly but not passed
// on fails at one of the later levels.
TEST_P(OpponentSkinsTest, TheEnemyWearsTheOpponentsRecordOrTheSlotsDefault) {
  const OpponentCase& c = GetParam();
  MultiplayerPlayerConfig me = Opponent({}, false);
  // Opponent() gives every non-bot record the id "peer-1"; the local player gets an id of its own
  // here.
  me.user_id = "player-1";
  MultiplayerEncounterController::SetupForMultiplayerMatch(engine(), me, Opponent(c.skin_config));
  // Opened after the hand-over and before the load, so the counts below cover the scene's load and
  // the duel's start, but nothing logged while the fixture was built.
  LogCapture log;
  RegisterDuelScene(engine(), settings);
  engine().LoadSceneNow(kGameScene);
  auto& indicator = *Find<EncounterActionIndicator>(engine());
  // The indicator exists only once the scene is loaded, and the flag has to be set before
  // WaitForPress() lets the duel run up to its first turn.
  indicator.random_enemy_skin = c.random_enemy_skin;
  ASSERT_TRUE(WaitForPress());

  ASSERT_NE(enemy().GetCurrentEnemyConfig(), nullptr);
  // The three variables are filled through references. None is expected by no case, so a slot the
  // call leaves untouched shows up as a mismatch.
  ActionSkinType gun = T::None, shield = T::None, load = T::None;
  enemy().GetCurrentEnemyConfig()->GetEnemyActionSkins(gun, shield, load);
  EXPECT_EQ(gun, c.gun);
  EXPECT_EQ(shield, c.shield);
  EXPECT_EQ(load, c.load);
  // Fatal on purpose, because the lines below dereference all three pointers.
  ASSERT_TRUE(indicator.enemy_shoot_skin_data && indicator.enemy_shield_skin_data &&
              indicator.enemy_load_skin_data);
  EXPECT_EQ(indicator.enemy_shoot_skin_data->type, c.gun);
  EXPECT_EQ(indicator.enemy_shield_skin_data->type, c.shield);
  EXPECT_EQ(indicator.enemy_load_skin_data->type, c.load);
  // From here on the objects in the scene are compared with the catalogue entry: the shot icon,
  // the shot sound and the gun in the enemy's hand.
  EXPECT_EQ(indicator.shoot_sprite->GetComponent<engine::SpriteRenderer>()->sprite,
            Skin(c.gun).original);
  EXPECT_EQ(indicator.enemy_shoot_audio, Skin(c.gun).skin_audio);
  EXPECT_EQ(engine().Find("EnemyGun")->GetComponent<engine::SpriteRenderer>()->sprite,
            Skin(c.gun).original);
  // With an expected warning only its fragment is looked for, as one record can have several bad
  // slots: NoSkinsAtAll leaves out three and names just the Load one. Without one, a single
  // warning of any kind fails the case.
  if (c.warning != nullptr) {
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.warning;
  } else {
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Ids that fit their slots: 41 resolves to GoldAmmo, 29 to DreamCatcher and 13 to Dragun. The
// other cases reuse these ids in wrong places.
const std::vector<SkinSlot> kOwnSkins{{A::Load, 41}, {A::Shield, 29}, {A::Shoot, 13}};

// The fallback works slot by slot. In AnotherSlotsSkin, 13 is a gun put in the load slot, which
// gives DefaultAmmo, and 29 is a shield put in the shoot slot, which gives DefaultGun, while the
// same 29 in the shield slot is valid and stays DreamCatcher. An id is thus judged together with
// its slot, not only by whether the catalogue knows it.
INSTANTIATE_TEST_SUITE_P(
    Records, OpponentSkinsTest,
    ::testing::Values(
        OpponentCase{"ItsOwnSkins", kOwnSkins, false, T::Dragun, T::DreamCatcher, T::GoldAmmo,
                     nullptr},
        OpponentCase{"ItsOwnSkinsThoughEnemiesWearRandomOnes", kOwnSkins, true, T::Dragun,
                     T::DreamCatcher, T::GoldAmmo, nullptr},
        OpponentCase{"NoSkin",
                     {{A::Load, 41}, {A::Shield, 29}, {A::Shoot, 0}},
                     false,
                     T::DefaultGun,
                     T::DreamCatcher,
                     T::GoldAmmo,
                     "The opponent's record names the skin 0, which is no skin of the shoot slot"},
        OpponentCase{"AnotherSlotsSkin",
                     {{A::Load, 13}, {A::Shield, 29}, {A::Shoot, 29}},
                     false,
                     T::DefaultGun,
                     T::DreamCatcher,
                     T::DefaultAmmo,
                     "names the skin 29, which is no skin of the shoot slot"},
        OpponentCase{"ASlotLeftOut",
                     {{A::Load, 41}, {A::Shield, 29}},
                     false,
                     T::DefaultGun,
                     T::DreamCatcher,
                     T::GoldAmmo,
                     "has no skin for the Shoot slot"},
        OpponentCase{"NoSkinsAtAll",
                     {},
                     false,
                     T::DefaultGun,
                     T::DefaultShield,
                     T::DefaultAmmo,
                     "has no skin for the Load slot"}),
    [](const ::testing::TestParamInfo<OpponentCase>& info) {
      // Names the tests after their cases instead of their index, so a filter keeps working when a
      // case is inserted.
      return std::string(info.param.name);
    });

// ---- End to end ----

enum class Role { Host, Join };

// Lets GoogleTest print the role as a word rather than as the bytes of the enum.
void PrintTo(Role role, std::ostream* out) {
  *out << (role == Role::Host ? "Host" : "Join");
}

// The game as a start composes it, online against a game server on 127.0.0.1, and a scripted
// second player on its own socket. Frames are a fixed twentieth of a second; the sockets get a
// little real time between them.
class SkinLoadoutTest : public HeadlessTest, public ::testing::WithParamInterface<Role> {
 protected:
  // Turns the frame budgets below into game time: 20 frames are 1 s, 400 are 20 s and 1500 are 75
  // s.
  static constexpr double kFrame = 0.05;

  SkinLoadoutTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    backend().set_frame_delta(kFrame);
    game_server::Options options;
    // Port 0 lets the system choose a free port, so runs side by side don't collide. The chosen
    // port is known only after Start(), which is why the endpoint is filled in last.
    options.port = 0;
    server = std::make_unique<game_server::Server>(options);
    server->Start();
    endpoint.host = "127.0.0.1";
    endpoint.port = server->port();
    endpoint.secure = false;
  }
  // Clears the flag even when an assertion ended the test in the middle of the map's start-up
  // animation.
  ~SkinLoadoutTest() override { engine().Session<MapStartUpFlag>().in_map_init_animation = false; }

  // A named player past the tutorial, on the map with its start-up done.
  void StartOnTheMap() {
    // All content is loaded from the assets folder as shared, constant data. The campaign comes
    // first because the economy's loader needs its enemies.
    const std::string assets = engine().platform().assets_folder();
    const auto campaign = std::make_shared<const CampaignAssets>(LoadCampaignAssets(assets));
    const auto duel = std::make_shared<const DuelContent>(LoadDuelContent(assets));
    const auto economy =
        std::make_shared<const EconomyContent>(LoadEconomyContent(assets, campaign->enemies));
    const auto front = std::make_shared<const FrontContent>(LoadFrontContent(assets));
    const auto multiplayer =
        std::make_shared<const MultiplayerContent>(LoadMultiplayerContent(assets));
    const FoundationContent foundation = LoadFoundationContent(assets);
    // The same settings go to the managers and to the map, so both use the loopback server's
    // endpoint.
    MultiplayerSettings online;
    online.endpoint = endpoint;
    // The lambda copies the shared pointers and settings it uses. The scene's builder can
    // therefore run whenever the scene is loaded and doesn't depend on the locals of this
    // function.
    engine().RegisterScene(kIntroScene, [=](engine::Engine& live) {
      AddFoundationManagers(live, foundation);
      AddServiceManagers(live, ServicesSettings{});
      AddCampaignManagers(live, *campaign);
      AddEconomyManagers(live, *economy);
      AddFrontManagers(live);
      AddMultiplayerManagers(live, online, multiplayer);
      engine::GameObject& camera = live.CreateObject("Main Camera");
      camera.set_tag("MainCamera");
      camera.AddComponent<engine::Camera>();
    });
    // The economy supplies the base settings and the online part is added on top; both have to be
    // done before the scenes are registered with the result.
    CampaignSceneSettings scenes = EconomyRunScenes(economy);
    AddMultiplayerToRun(scenes);
    RegisterCampaignScenes(engine(), campaign, duel, scenes);
    RegisterEconomyScenes(engine(), economy);
    FrontSettings settings;
    // Has to precede RegisterFrontScenes, which is given the settings by move and leaves nothing
    // here to extend.
    AddMultiplayerToMap(settings, online);
    RegisterFrontScenes(engine(), campaign, economy, front, std::move(settings));
    // Loads the scene at once, so the managers its builder adds can be looked up in the next
    // statements.
    engine().LoadSceneNow(kIntroScene);
    // Completing the last tutorial entry and setting the onboarding stage belong together: they
    // put the player past the tutorial before the map is loaded.
    Find<WantedDataProvider>(engine())
        ->GetWantedConfig(WantedType::TutorialThree)
        ->SetCompleteState(engine(), true);
    Find<OnboardingController>(engine())->SetStage(OnboardingStage::Done);
    // The name is stored before the map opens, so the player arrives there already named.
    MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Save("Dusty");
    engine().LoadScene(kMapScene);
    ASSERT_TRUE(RunUntilReal(
        [this] {
          // Both conditions are needed. The flag alone could read false before the map has become
          // the active scene, and the scene alone would end the wait during its animation.
          return engine().active_scene() == kMapScene &&
                 !engine().Session<MapStartUpFlag>().in_map_init_animation;
        },
        800));
    // Another 0.6 s of game time for the map to settle before a test presses anything.
    RunFrames(12);
  }

  // Runs one frame at a time with a 2 ms real pause after it, so that socket threads can deliver
  // between frames. The default 600 frames are 30 s of game time but take at least 1.2 s of real
  // time. The condition is checked before each frame and once more after the last one.
  bool RunUntilReal(const std::function<bool()>& condition, int max_frames = 600) {
    for (int frame = 0; frame < max_frames; ++frame) {
      if (condition()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  // These helpers look their object up on every call and keep no pointer, because a scene change
  // can replace it. They dereference the result, so the object has to exist.
  MenuNavigationController& shell() { return *Find<MenuNavigationController>(engine()); }
  ActionSkinDataProvider& skins() { return *Find<ActionSkinDataProvider>(engine()); }
  SkinSelectScreen& skins_screen() {
    return *engine().Find("SkinSelectScreen", true)->GetComponent<SkinSelectScreen>();
  }
  MultiplayerScreenController& lobby() {
    return *engine()
                .Find(MultiplayerScreenController::kObjectName, true)
                ->GetComponent<MultiplayerScreenController>();
  }
  MultiplayerConnectionController& connection() {
    return *Find<MultiplayerConnectionController>(engine());
  }

  // Buys a gold skin on the skins screen, lets its reveal play out, and equips it.
  void BuyAndEquip(T type) {
    // One press selects the skin and hits the equip button. The same press buys a skin that isn't
    // claimed yet and equips one that is, which is why it is used twice here.
    const auto press = [&] {
      skins_screen().OnSkinSelect(*engine()
                                       .Find("Skin" + std::string(ActionSkinTypeName(type)), true)
                                       ->GetComponent<SkinPrefabDisplay>());
      skins_screen().OnEquip();
    };
    press();
    // The first press has to have bought the skin; if the gold didn't suffice, waiting for a
    // reveal would be pointless.
    ASSERT_TRUE(skins().GetActionSkinData(type)->IsClaimed()) << ActionSkinTypeName(type);
    // The reveal's dialog listens from its start, and locks input for a moment when it starts.
    int ready_frames = 0;
    // The dialog has to be active and input unlocked for three frames in a row, 0.15 s. The count
    // goes back to 0 on any other frame, so a dialog that is active for a frame before it locks
    // input doesn't pass.
    ASSERT_TRUE(engine().RunUntil(
        [&] {
          engine::GameObject* dialog = engine().Find("RewardDialog");
          const auto* box = dialog != nullptr ? dialog->GetComponent<TextBoxController>() : nullptr;
          const InputController* input = Find<InputController>(engine());
          const bool ready =
              box != nullptr && box->is_active && input != nullptr && !input->input_lock;
          ready_frames = ready ? ready_frames + 1 : 0;
          return ready_frames >= 3;
        },
        400));
    engine()
        .Find("RewardDialog")
        ->GetComponent<TextBoxController>()
        ->all_screen_button->OnClickWrapper();
    // The click above ends the reveal over several frames. The second press waits until its object
    // is gone.
    ASSERT_TRUE(engine().RunUntil([this] { return engine().Find("SkinReveal") == nullptr; }, 400));
    press();
    ASSERT_EQ(skins().GetSelectedActionSkin(skins().GetActionSkinData(type)->action_type), type);
  }

  // Both players' presses of one turn, played until the duel waits for the next.
  void Turn(TestSocket& peer, A mine, A theirs, int turn) {
    // Clears pictures and sounds before the turn starts, so that Pictures() and Heard() answer for
    // this turn alone.
    shown.clear();
    backend().recorder().ClearRecords();
    const char* name = mine == A::Shoot  ? "ShootButton"
                       : mine == A::Load ? "LoadButton"
                                         : "ShieldButton";
    // The player acts through the real button, the opponent through its socket. The turn number
    // has to match the duel's own count, which starts at 0.
    ASSERT_TRUE(PressActionButton(*engine().Find(name)->GetComponent<EncounterActionButton>()))
        << turn;
    peer.Send(command::GameAction("peer-1", theirs, turn));
    // Takes this turn's dispatch off the peer's queue, so the next turn's wait can't be satisfied
    // by an old frame.
    ASSERT_FALSE(peer.NextCommand("game_action_dispatch").is_null()) << turn;
    ASSERT_TRUE(RunUntilReal(
        [this] {
          // Looked up anew on every frame, and null is treated as not ready yet.
          const EncounterController* live = Find<EncounterController>(engine());
          return live != nullptr && live->IsWaitingForPress();
        },
        400))
        << turn;
  }
  // The pictures the copies of a template showed in the last turn.
  std::vector<std::string> Pictures(const std::string& what) const {
    // Keeps the order of spawning and returns an empty list if the template wasn't used. The test
    // compares with lists of one element, so a second copy of a picture fails as well.
    std::vector<std::string> pictures;
    for (const auto& [template_name, sprite] : shown) {
      if (template_name == what) pictures.push_back(sprite);
    }
    return pictures;
  }
  // Looks for a one-shot of the first clip in the skin's pool, so the pool must not be empty.
  // Turn() clears the records, which limits the answer to the last turn.
  bool Heard(T type) {
    const AudioPoolPlayer* player =
        Find<AudioController>(engine())->GetAudioPoolPlayerFromCache(Skin(type).skin_audio);
    for (const auto& record : backend().recorder().records()) {
      if (record.op == engine::RecordingAudioSink::Op::OneShot &&
          record.clip == player->pool.front()) {
        return true;
      }
    }
    return false;
  }

  // Members are destroyed in reverse order and before the base fixture. A TestSocket that is local
  // to a test is gone before this server is.
  std::unique_ptr<game_server::Server> server;
  WebSocketEndpoint endpoint;
  // Template name and sprite of each spawned copy, in order. A listener on the indicator fills it
  // and Turn() empties it.
  std::vector<std::pair<std::string, std::string>> shown;
};

// Runs once per role, because the skins travel in a different request depending on who opens the
// room; everything after the start of the match is the same for both.
TEST_P(SkinLoadoutTest, TheBoughtSkinsGoToTheOpponentAndEachSideWearsItsOwnInTheDuel) {
  StartOnTheMap();
  Find<GoldController>(engine())->Add(1500);
  shell().SkinButtonClicked();
  RunFrames(20);
  BuyAndEquip(T::BangBang);
  BuyAndEquip(T::Tumblebullet);
  // The two prices, 800 and 300, leave 400 of the 1500. The second press of BuyAndEquip must not
  // have charged again.
  EXPECT_EQ(Find<GoldController>(engine())->GetAmount(), 1500 - 800 - 300);

  shell().PvpButtonClicked(true);
  // Being connected isn't enough: the id is read below and used to find this player's record.
  ASSERT_TRUE(RunUntilReal([this] {
    MultiplayerConnectionController* live = Find<MultiplayerConnectionController>(engine());
    return live != nullptr && live->IsConnected() && live->HasPlayerId();
  }));
  // A condition that never holds turns the wait into a plain pause of 20 frames with real time
  // between them; its result is ignored.
  RunUntilReal([] { return false; }, 20);
  const std::string me = connection().GetPlayerId();
  // The own poster shows the loadout an opponent will meet.
  EXPECT_EQ(engine().Find("PosterShootSkin")->GetComponent<engine::SpriteRenderer>()->sprite,
            Skin(T::BangBang).original);
  EXPECT_EQ(engine().Find("PosterLoadSkin")->GetComponent<engine::SpriteRenderer>()->sprite,
            Skin(T::Tumblebullet).original);

  // The other player wears Dragun, the dream catcher and the gold ammunition.
  const MultiplayerPlayerConfig peer_record =
      Opponent({{A::Load, 41}, {A::Shield, 29}, {A::Shoot, 13}}, false);
  TestSocket peer(endpoint);
  ASSERT_TRUE(peer.WaitOpen());
  // Uses the game's own client version, so the scripted peer keeps passing the check when that
  // version changes.
  peer.Send(command::VerifyClient("peer-1", MultiplayerConnectionController::client_version));
  ASSERT_FALSE(peer.NextCommand("verify_client_response").is_null());
  lobby().target_duel_button->OnClickWrapper();
  RunUntilReal([] { return false; }, 12);
  // As host the player opens a room and the peer joins it by its number. As joiner the peer opens
  // the room and the player types its code on the lobby's keys.
  if (GetParam() == Role::Host) {
    lobby().multiplayer_button->OnClickWrapper();
    ASSERT_TRUE(RunUntilReal([this] {
      return connection().current_room != MultiplayerConnectionController::kUnsetRoom;
    }));
    peer.Send(command::JoinRoom(connection().current_room, peer_record));
  } else {
    peer.Send(command::HostRoom(peer_record));
    const std::string room = peer.NextCommand("host_game_response").value("room_id", "");
    // Checked before typing, since an empty or short code would leave the lobby waiting for more
    // digits.
    ASSERT_EQ(room.size(), 6u);
    for (const char digit : room) {
      // The keys are indexed from the digit 1: '1' presses keys[0] and '4' presses keys[3]. This
      // relies on room codes without a 0.
      lobby().password_controller->keys[static_cast<std::size_t>(digit - '1')]->OnClickWrapper();
    }
    lobby().multiplayer_button->OnClickWrapper();
  }

  // What the other player receives of this one: the equipped skins, slot by slot.
  const json start = peer.NextCommand("start_game");
  ASSERT_FALSE(start.is_null());
  json mine;
  // Finds the player's record by id, as the order of the users isn't relied on. If it is missing,
  // mine stays null and the comparison below fails with the whole message printed.
  for (const json& user : start["users"]) {
    if (user.value("user_id", "") == me) mine = user;
  }
  // 5 is Tumblebullet and 31 is BangBang, the two skins just bought. The shield slot was never
  // touched and still sends 2, so a slot without a purchase is sent too.
  EXPECT_EQ(mine["skin_config"], (json{{"Load", 5}, {"Shield", 2}, {"Shoot", 31}})) << start.dump();

  // The countdown, the duel's load and its intro.
  ASSERT_TRUE(RunUntilReal(
      [this] {
        const EncounterController* live = Find<EncounterController>(engine());
        return engine().active_scene() == kGameScene && live != nullptr &&
               live->IsWaitingForPress();
      },
      1500));
  EncounterActionIndicator& indicator = *Find<EncounterActionIndicator>(engine());
  // Attached once the duel is waiting for its first press, so nothing from the intro is recorded.
  // Only spawns are kept.
  indicator.recorded.Add([this](const IndicationRecord& record) {
    if (record.kind == IndicationRecord::Kind::Spawn) {
      shown.emplace_back(record.what, record.sprite);
    }
  });
  // Before any turn, the opponent's gun and the player's own button already have to wear the right
  // skins.
  EXPECT_EQ(engine().Find("EnemyGun")->GetComponent<engine::SpriteRenderer>()->sprite,
            Skin(T::Dragun).original);
  EXPECT_EQ(engine()
                .Find("ShootButton")
                ->GetComponent<EncounterActionButton>()
                ->render_animator->original,
            Skin(T::BangBang).original);

  // Both sides load first, so that each has loaded before it shoots: the player in turn 1, the
  // opponent in turn 2. Its own pictures aren't checked.
  Turn(peer, A::Load, A::Load, 0);
  // The player's shot: its gun's icon and bullet, its ammunition's impact, their sounds.
  Turn(peer, A::Shoot, A::Load, 1);
  // The templates tell the sides apart: names beginning with player_ or skin_ are the player's,
  // the bare ones the opponent's. A mix-up of the two loadouts therefore shows in every turn.
  EXPECT_EQ(Pictures("player_shoot_sprite"), std::vector<std::string>{Skin(T::BangBang).original});
  EXPECT_EQ(Pictures("skin_shoot_particle"), std::vector<std::string>{Skin(T::BangBang).particle});
  // The impact belongs to the ammunition and not to the gun, so it takes Tumblebullet's particle
  // although BangBang fired.
  EXPECT_EQ(Pictures("skin_explosion_small"),
            std::vector<std::string>{Skin(T::Tumblebullet).particle});
  EXPECT_EQ(Pictures("load_sprite"), std::vector<std::string>{Skin(T::GoldAmmo).original});
  EXPECT_TRUE(Heard(T::BangBang));
  EXPECT_TRUE(Heard(T::Tumblebullet));
  // The other player's shot: its gun, its bullet, its ammunition's impact, their sounds.
  Turn(peer, A::Load, A::Shoot, 2);
  EXPECT_EQ(Pictures("player_load_sprite"),
            std::vector<std::string>{Skin(T::Tumblebullet).original});
  EXPECT_EQ(Pictures("shoot_sprite"), std::vector<std::string>{Skin(T::Dragun).original});
  EXPECT_EQ(Pictures("shoot_particle"), std::vector<std::string>{Skin(T::Dragun).particle});
  EXPECT_EQ(Pictures("explosion_small"), std::vector<std::string>{Skin(T::GoldAmmo).particle});
  EXPECT_TRUE(Heard(T::Dragun));
  EXPECT_TRUE(Heard(T::GoldAmmo));
  // And its shield meets the player's next shot.
  Turn(peer, A::Shoot, A::Shield, 3);
  EXPECT_EQ(Pictures("shield_sprite"), std::vector<std::string>{Skin(T::DreamCatcher).original});
  EXPECT_EQ(Pictures("shield_particle"), std::vector<std::string>{Skin(T::DreamCatcher).particle});
  EXPECT_TRUE(Heard(T::DreamCatcher));
}

INSTANTIATE_TEST_SUITE_P(Roles, SkinLoadoutTest, ::testing::Values(Role::Host, Role::Join),
                         [](const ::testing::TestParamInfo<Role>& info) {
                           return std::string(info.param == Role::Host ? "Host" : "Join");
                         });

}  // namespace
}  // namespace corvane::testing
