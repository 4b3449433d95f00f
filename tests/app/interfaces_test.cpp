// Every interface that an earlier folder asks and a later one implements is answered in the
// composed game once the scene of its implementer is up, so a missing implementation fails here
// instead of reading as null in play.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "foundation/interfaces/action_skin_catalogue.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/booster_stock.h"
#include "foundation/interfaces/debug_unlock_target.h"
#include "foundation/interfaces/ingame_reward_controller_interface.h"
#include "foundation/interfaces/interstitial_ads.h"
#include "foundation/interfaces/loot_horse.h"
#include "foundation/interfaces/loot_onboarding.h"
#include "foundation/interfaces/merchant_run.h"
#include "foundation/interfaces/on_encounter_event_processor.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/online_opponent.h"
#include "foundation/interfaces/opponent_avatar.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/interfaces/run_loot_sacks.h"
#include "foundation/interfaces/streak_reward.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/interfaces/wanted_progress.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Brings the composed game to the scenes where the interfaces are answered. The Ask helpers check
// one interface each and note its name, and the test ends by comparing those names with the ones
// read from the headers.
class InterfacesTest : public HeadlessTest {
 protected:
  void StartOnTheMap() {
    // Each frame lasts 0.05 seconds, so a limit of 400 frames is 20 seconds of game time.
    backend().set_frame_delta(0.05);
    RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
    engine().LoadSceneNow(kIntroScene);
    RunFrames(1);
    // The finished tutorial and the Done stage are set while the intro is still up, because the
    // progress decides whether the intro leads to the tutorial or to the map.
    Find<WantedDataProvider>(engine())
        ->GetWantedConfig(WantedType::TutorialThree)
        ->SetCompleteState(engine(), true);
    Find<OnboardingController>(engine())->SetStage(OnboardingStage::Done);
    ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 400));
  }
  bool RunUntilADuelWaits() {
    return engine().RunUntil(
        [this] {
          // The controller is looked up on each check, because the duel scene may still be loading
          // and the controller may not exist yet.
          const EncounterController* live = Find<EncounterController>(engine());
          return live != nullptr && live->IsWaitingForPress();
        },
        4000);
  }

  // Names checked so far, spelled exactly as the class names in the headers, since the final
  // comparison is by string.
  std::set<std::string> asked_;
  template <class T>
  void Ask(const char* name) {
    // Noted before the check, so a missing implementation is reported once here and not again as
    // an unasked name. The check does not stop the test, so one run lists all the gaps.
    asked_.insert(name);
    EXPECT_NE(Find<T>(engine()), nullptr) << name << " has no implementation on \""
                                          << T::kObjectName << "\" in " << engine().active_scene();
  }
  // For an interface looked up by type alone; unlike Ask, it needs no kObjectName on T.
  template <class T>
  void AskOfType(const char* name) {
    asked_.insert(name);
    EXPECT_NE(engine().FindObjectOfType<T>(), nullptr)
        << name << " has no implementation in " << engine().active_scene();
  }
};

// The interfaces the folder's headers declare, read from the source tree, so that a new one
// without a line below fails.
std::set<std::string> DeclaredInterfaces() {
  std::set<std::string> declared;
  // Takes only a class that opens its brace right after its name at the start of a line. "class
  // BoosterStock {" gives BoosterStock, while a forward declaration, a struct or a class with a
  // base list gives nothing.
  const std::regex declaration(R"(^class ([A-Za-z]+) \{)");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(CORVANE_SOURCE_DIR) + "/foundation/interfaces")) {
    std::ifstream header(entry.path());
    std::string line;
    while (std::getline(header, line)) {
      std::smatch match;
      // The matched name is copied into the set, so it stays valid when the next line overwrites
      // the buffer.
      if (std::regex_search(line, match, declaration)) declared.insert(match[1]);
    }
  }
  return declared;
}

// Goes through three stages, as the implementers live in different scenes: the map, an ordinary
// duel, then an online duel. Each interface is asked only after the stage that brings it is up.
TEST_F(InterfacesTest, EveryInterfaceIsAnsweredOnceItsImplementersSceneIsUp) {
  StartOnTheMap();
  Ask<ActionSkinCatalogue>("ActionSkinCatalogue");
  Ask<ParvexAnalyticsInterface>("ParvexAnalyticsInterface");
  Ask<AnalyticsReporterInterface>("AnalyticsReporterInterface");
  Ask<BoosterStock>("BoosterStock");
  Ask<DebugUnlockTarget>("DebugUnlockTarget");
  Ask<InterstitialAds>("InterstitialAds");
  Ask<IronsourceControllerInterface>("IronsourceControllerInterface");
  Ask<LootHorseControllerInterface>("LootHorseControllerInterface");
  Ask<LootOnboarding>("LootOnboarding");
  Ask<OnboardingControllerInterface>("OnboardingControllerInterface");
  Ask<OpponentAvatar>("OpponentAvatar");
  Ask<RunLootSacks>("RunLootSacks");
  Ask<StreakRewardPayer>("StreakRewardPayer");
  Ask<UnlockTrackerInterface>("UnlockTrackerInterface");
  Ask<WantedProgress>("WantedProgress");
  // Outside an online duel there is no opponent to show.
  EXPECT_EQ(Find<OpponentAvatar>(engine())->GetOpponentIntroPictures(), std::nullopt);

  PlayButton::StartWanted(engine(), ChapterType::None, WantedType::BanjoOne);
  // The run's interfaces are asked only now, when the duel is ready for its first press.
  ASSERT_TRUE(RunUntilADuelWaits());
  Ask<WantedControllerInterface>("WantedControllerInterface");
  Ask<MerchantRun>("MerchantRun");
  Ask<IngameRewardControllerInterface>("IngameRewardControllerInterface");
  AskOfType<IOnEncounterEventProcessor>("IOnEncounterEventProcessor");

  // Back on the map, an online duel against a bot, as the lobby hands one over.
  Find<WantedControllerInterface>(engine())->GoToMapScene(false);
  // The map must be active again before the online match is set up, so the ordinary duel's
  // controller is not mistaken for the new one.
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 400));
  MultiplayerPlayerConfig player;
  player.user_id = "player";
  MultiplayerPlayerConfig bot;
  bot.is_bot = true;
  bot.user_id = "bot";
  bot.character_skin = CharacterSkinType::Alien_1;
  // The wanted type and both players are set before the scene loads, and the wait below confirms
  // that the online controller took the duel.
  WantedTypeSaveController::SetType(engine(), WantedType::Multiplayer);
  MultiplayerEncounterController::SetupForMultiplayerMatch(engine(), player, bot);
  engine().LoadScene(kGameScene);
  // The cast gives null both for no controller and for an ordinary one, so the wait ends only when
  // the online controller is there.
  ASSERT_TRUE(engine().RunUntil(
      [this] { return dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine())); },
      200));
  ASSERT_TRUE(RunUntilADuelWaits());
  // This one is answered by the duel controller itself, so it is checked with a cast and its name
  // is noted by hand.
  asked_.insert("OnlineOpponentInterface");
  EXPECT_NE(dynamic_cast<OnlineOpponentInterface*>(Find<EncounterController>(engine())), nullptr);
  const auto pictures = Find<OpponentAvatar>(engine())->GetOpponentIntroPictures();
  // Must hold before the pictures are read below, as an empty optional has none. On the map the
  // same call gave nullopt.
  ASSERT_TRUE(pictures.has_value()) << "the online duel's intro shows the opponent's avatar";
  // The expected sprites come from the skin given to the bot above, so the intro has to show the
  // opponent's avatar.
  const AvatarData& avatar =
      Find<MultiplayerAvatarDataProvider>(engine())->GetAvatarData(CharacterSkinType::Alien_1);
  EXPECT_EQ(pictures->all_black_sprite, avatar.all_black_sprite);
  EXPECT_EQ(pictures->colored_outline_sprite, avatar.colored_outline_sprite);

  // Helpers beside the interfaces, not answered by a scene.
  asked_.insert("Subscription");
  // Equality works both ways: a declared interface that was not asked fails, and so does an asked
  // name that no header declares.
  EXPECT_EQ(asked_, DeclaredInterfaces());
}

}  // namespace
}  // namespace corvane::testing
