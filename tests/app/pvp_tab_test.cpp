// The lobby on the map's PvP tab as the game composes it, without a game server in the settings:
// the tab, the own-poster editor, the bot duel, the way back to the tab and the share sheet.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/screen/info_controller.h"
#include "duel/turn/encounter_controller.h"
#include "engine/input.h"
#include "engine/presentation/camera.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_up_flag.h"
#include "front/menu_shell.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_name_input.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "multiplayer/screens/multiplayer_searching.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "multiplayer/streaks/streak_popup.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

class PvpTabTest : public HeadlessTest {
 protected:
  ~PvpTabTest() override { engine().Session<MapStartUpFlag>().in_map_init_animation = false; }

  // A player past the tutorial, on the map with its start-up done.
  void StartOnTheMap() {
    backend().set_frame_delta(0.05);
    RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
    engine().LoadSceneNow(kIntroScene);
    Find<WantedDataProvider>(engine())->GetWantedConfig(WantedType::TutorialThree)->SetCompleteState(engine(), true);
    Find<OnboardingController>(engine())->SetStage(OnboardingStage::Done);
    ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 400));
    ASSERT_TRUE(engine().RunUntil([this] { return Shown("MapTab") && InputFree(); }, 600));
  }

  bool InputFree() {
    const InputController* input = Find<InputController>(engine());
    return input != nullptr && !input->input_lock;
  }
  bool Shown(const std::string& name) {
    const engine::GameObject* object = engine().Find(name);
    return object != nullptr && object->active_in_hierarchy();
  }
  // A click of the mouse on the object's place once input has stayed free for a few frames.
  void Click(const std::string& name) {
    int free_frames = 0;
    engine().RunUntil([&] { free_frames = InputFree() ? free_frames + 1 : 0; return free_frames >= 3; }, 400);
    engine::GameObject* object = engine().Find(name);
    ASSERT_NE(object, nullptr) << name << " is not shown";
    const engine::Vec2 screen = engine::Camera::main(engine())->WorldToScreen(object->world_position().xy());
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, screen);
    script().MouseUp(frame + 1, screen);
    RunFrames(3);
  }
  MultiplayerScreenController& lobby() {
    return *engine().Find(MultiplayerScreenController::kObjectName, true)->GetComponent<MultiplayerScreenController>();
  }
  std::string Theme() {
    const AudioController* audio = Find<AudioController>(engine());
    return audio != nullptr && audio->active_theme ? audio->active_theme->scene_name : "";
  }
};

TEST_F(PvpTabTest, TheTabsLobbyNamesThePlayerFindsABotDuelAndTheMatchReturnsToIt) {
  StartOnTheMap();
  // Two wins kept from earlier matches, so the lost match below has a streak to save.
  Find<MultiplayerStreakController>(engine())->data = StreakData{2, 1, false};
  Click("MultiplayerTab");
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("MultiplayerScreenController"); }, 100));
  EXPECT_EQ(engine().Find("MultiplayerScreenCard"), nullptr) << "the lobby, not the coming card";
  EXPECT_TRUE(Shown("OnlineNotSetUp"));
  EXPECT_EQ(lobby().user_win_streak->text, "2/3");

  // No name yet: the editor is open and cannot be left until a name is accepted.
  ASSERT_TRUE(Shown("MyWantedScreen"));
  EXPECT_FALSE(Shown("PlayerPoster"));
  Click("ExitWantedEditorButton");
  EXPECT_TRUE(Shown("MyWantedScreen"));
  EXPECT_FALSE(lobby().exit_wanted_editor_btn->button_enabled);
  EXPECT_LT(lobby().my_wanted_start_btn_sprite->color.g, 1.0f) << "grey";
  Click("NameInput");
  const std::int64_t frame = engine().time().frame_count() + 1;
  script().Text(frame, "Slim Jim");
  script().Key(frame + 1, engine::key::Return);
  RunFrames(3);
  EXPECT_EQ(MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Load(), "Slim Jim");
  EXPECT_EQ(lobby().my_wanted_start_btn_sprite->color.g, 1.0f);
  Click("ExitWantedEditorButton");
  ASSERT_TRUE(engine().RunUntil([this] { return !Shown("MyWantedScreen"); }, 20));
  EXPECT_TRUE(Shown("PlayerPoster"));
  EXPECT_EQ(lobby().user_name->text, "Slim Jim");

  // Find a duel: the bot's match loads the duel scene after the search and the countdown.
  Click("MultiplayerButton");
  ASSERT_TRUE(Shown("MultiplayerSearching"));
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kGameScene; }, 400));
  RunFrames(2);
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine()));
  ASSERT_NE(duel, nullptr) << "the online controller took the duel";
  EXPECT_TRUE(duel->IsEnemyBot());
  EXPECT_EQ(duel->GetPlayerMultiplayerConfig().name, "Slim Jim");

  // Forfeit, and back home: the map opens on the PvP screen at once.
  ASSERT_TRUE(engine().RunUntil([this] { return InputFree(); }, 400));
  Find<InfoController>(engine())->trait_btn->OnClickWrapper();
  Find<InfoController>(engine())->leave_btn->OnClickWrapper();
  MultiplayerGameOverController* panel = duel->multiplayer_gameover.get();
  ASSERT_TRUE(engine().RunUntil([&] { return panel->game_object().active_self(); }, 200));
  ASSERT_TRUE(engine().RunUntil([&] { return panel->IsActive(); }, 200));
  panel->backhome_btn->OnClickWrapper();
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 200));
  RunFrames(2);
  const MenuScreenController& screens =
      *engine().Find("MenuScreenController")->GetComponent<MenuScreenController>();
  EXPECT_EQ(screens.GetActiveScreen(), ScreenType::MultiPlayer);
  EXPECT_TRUE(Shown("MultiplayerScreenController"));
  EXPECT_TRUE(engine().Find("MultiplayerTab")->GetComponent<NavigationTabs>()->is_locked);
  EXPECT_EQ(Theme(), "pvp_music");
  EXPECT_NE(Find<MultiplayerConnectionController>(engine()), nullptr) << "the map brought a connection";

  // The lost match offers to save the streak half a second later; giving up empties it.
  EXPECT_FALSE(Shown("StreakPopUp"));
  EXPECT_FALSE(InputFree()) << "locked while the popup is due";
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("StreakPopUp"); }, 15));
  ASSERT_TRUE(Shown("StreakExitButton"));
  Click("StreakExitButton");
  ASSERT_TRUE(engine().RunUntil([this] { return !Shown("StreakPopUp"); }, 60));
  EXPECT_EQ(lobby().user_win_streak->text, "0/3");
  EXPECT_TRUE(Shown("PlayerPoster"));
  EXPECT_FALSE(MultiplayerStreakController::GetMultiplayerResultSerializer(engine()).Exists());

  // The lobby's own way back to the map.
  Click("ExitButton");
  ASSERT_TRUE(engine().RunUntil([&] { return screens.GetActiveScreen() == ScreenType::WantedList; }, 40));
  EXPECT_EQ(Theme(), "map");
}

TEST_F(PvpTabTest, OnADesktopTheShareSheetPutsTheInviteOnTheClipboard) {
  StartOnTheMap();
  MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Save("Slim");
  Click("MultiplayerTab");
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("MultiplayerScreenController"); }, 100));
  MultiplayerSearching& searching = *lobby().multiplayer_searching_screen;
  searching.game_object().SetActive(true);
  searching.SetPasswordDisplayInSearch("153421", true);
  ASSERT_TRUE(Shown("ShareButton"));
  Click("ShareButton");
  EXPECT_EQ(searching.share_result, "Success");
  EXPECT_EQ(backend().clipboard(),
            "Duel me! \xF0\x9F\xA4\xA0\xE2\xAD\x90\xF0\x9F\x90\xB4\xE2\x9D\xA4\xF0\x9F\x90\x8D\xF0\x9F\xA4\xA0");
}

}  // namespace
}  // namespace corvane::testing
