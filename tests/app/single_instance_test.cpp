// The rule every manager of the first scene follows: the first of a kind keeps its object across
// scene loads, and a copy made while it lives removes its own object at creation.

#include <gtest/gtest.h>

#include <type_traits>

#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_data_provider.h"
#include "economy/economy_displays.h"
#include "economy/gold_controller.h"
#include "economy/loot_bag.h"
#include "economy/loot_horse_controller.h"
#include "economy/player_booster_inventory.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/streak_chest_payer.h"
#include "economy/unlock_receive.h"
#include "economy/unlock_tracker.h"
#include "engine/engine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/sprite_data_provider.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/stat_tracker.h"
#include "front/shop_rv_charge.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "services/analytics_reporter.h"
#include "services/ironsource_controller.h"
#include "services/parvex_analytics.h"
#include "services/parvex_remote_config.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Every manager is made as the first scene makes it; the ads controller runs without a provider.
template <class T>
T& Make(engine::Engine& engine) {
  if constexpr (std::is_same_v<T, IronsourceController>) {
    return CreateManager<T>(engine, nullptr);
  } else {
    return CreateManager<T>(engine);
  }
}

template <class T>
class SingleInstanceTest : public HeadlessTest {
 protected:
  SingleInstanceTest() {
    // The stores of the others read the data folder it records; the unlock rules read the stats.
    if constexpr (!std::is_same_v<T, KilnApplicationDataProvider>) {
      CreateManager<KilnApplicationDataProvider>(engine());
    }
    if constexpr (!std::is_same_v<T, KilnApplicationDataProvider> &&
                  !std::is_same_v<T, StatTracker>) {
      CreateManager<StatTracker>(engine());
    }
  }
};

using Managers =
    ::testing::Types<KilnApplicationDataProvider, InputController, AudioController,
                     SpriteDataProvider, StatTracker, ParvexAnalytics, AnalyticsReporter,
                     ParvexRemoteConfig, IronsourceController, ChapterDataProvider,
                     WantedDataProvider, OnboardingController, GoldController,
                     PlayerBoosterInventory, StreakChestPayer, LootSerializer, LootHorseController,
                     BoosterDataProvider, ActionSkinDataProvider, UnlockTracker, UnlockReceiveSlots,
                     ShopRVCharge,
                     MultiplayerConnectionController, MultiplayerAvatarDataProvider>;
TYPED_TEST_SUITE(SingleInstanceTest, Managers);

TYPED_TEST(SingleInstanceTest, TheFirstOutlivesSceneLoadsAndASecondRemovesItsOwnObject) {
  engine::Engine& engine = this->engine();
  engine.RegisterScene("street", [](engine::Engine& live) { live.CreateObject("Trough"); });
  TypeParam& first = Make<TypeParam>(engine);
  this->RunFrames(1);
  const engine::Ref<engine::GameObject> second(Make<TypeParam>(engine).game_object());
  this->RunFrames(1);
  EXPECT_FALSE(second) << "a second copy removes its own object";
  EXPECT_EQ(Find<TypeParam>(engine), &first);

  engine.LoadScene("street");
  this->RunFrames(2);
  ASSERT_EQ(engine.active_scene(), "street");
  EXPECT_NE(engine.Find("Trough"), nullptr);
  EXPECT_EQ(Find<TypeParam>(engine), &first) << "the first keeps its object across the load";
}

}  // namespace
}  // namespace corvane::testing
