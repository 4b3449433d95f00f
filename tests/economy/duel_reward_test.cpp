/*
 * Plays duels with the shipped economy attached and checks what passes between the two. The
 * managers are created before the duel scene, which is then registered with the economy's
 * extension and loaded. One test follows a win from the dropped sack through the horse to the
 * saved loot; the other checks that equipped skins reach the buttons.
 */
#include "economy/economy_scenes.h"
#include "economy/gold_controller.h"
#include "economy/ingame_reward.h"
#include "economy/loot_horse_controller.h"
#include "economy/reward_controller.h"
#include "economy/skins/action_skin_data_provider.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/trackers/player_generic_data.h"
#include "tests/duel/duel_fixture.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// The duel scene as the game composes it, with the economy around it.
class DuelRewardTest : public DuelTest {
 protected:
  DuelRewardTest() {
    AddKept<CountingReporter>(engine(), AnalyticsReporterInterface::kObjectName);
    AddEconomyManagers(engine(), *ShippedEconomy());
  }
  // The extension must be in the settings before the scene is registered. The drop chance is
  // raised to 100 after loading, because the controller is looked up in the loaded scene, and
  // before any turn is played, so the win is certain to drop loot.
  void StartEconomyDuel() {
    settings.extend = EconomyRunScenes(ShippedEconomy()).duel.extend;
    RegisterDuelScene(engine(), settings);
    engine().LoadSceneNow(kGameScene);
    engine().Find(RewardController::kObjectName)->GetComponent<RewardController>()->tunables.loot_drop_chance = 100;
    WaitForPress();
  }
};

TEST_F(DuelRewardTest, AWonDuelDropsASackTheHorseCarriesOff) {
  settings.run.enemy_hearts = 1;
  // The enemy only loads, so the player cannot be hit and the win counts as clean.
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load, A::Load};
  // One more clean win unlocks a skin: the duel asks the unlock tracker at its end.
  Find<StatTracker>(engine())->Add(StatType::BeatEncounterWithoutGettingHit, 9);
  StartEconomyDuel();
  // The shot on turn two takes the enemy's single heart.
  PlayTurns({A::Load, A::Shoot});
  auto* courier = engine().Find("IngameLootCurrier", true)->GetComponent<IngameLootCurrier>();
  ASSERT_TRUE(engine().RunUntil([&] { return courier->is_active; }, 400));
  // The sack is stored on a worker, in real time.
  engine().platform().workers().WaitIdle();
  ASSERT_TRUE(engine().RunUntil([&] { return courier->button->game_object().active_self(); }, 400));
  courier->button->OnClickWrapper();
  // The run is reported as won after the horse has been called by the click.
  ASSERT_TRUE(engine().RunUntil([this] { return run().outcome() == FakeRun::Outcome::Won; }, 400));
  EXPECT_EQ(LootSerializer::Load(engine()).bags.size(), 1u);
  EXPECT_EQ(Find<LootHorseController>(engine())->GetUses(), 9);
  const auto* reporter = engine().Find(std::string(AnalyticsReporterInterface::kObjectName))->GetComponent<CountingReporter>();
  EXPECT_EQ(reporter->encounters_with_whistles, 1);
  EXPECT_TRUE(Find<ActionSkinDataProvider>(engine())
                  ->GetActionSkinData(ActionSkinType::CardShield)
                  ->IsUnlocked());
}

TEST_F(DuelRewardTest, TheDuelWearsTheEquippedSkins) {
  ActionSkinDataProvider& skins = *Find<ActionSkinDataProvider>(engine());
  // The skin is unlocked and selected before the duel loads, so the buttons find it when the scene
  // is built. The load button has no selection and keeps its default picture.
  skins.UnlockActionSkin(ActionSkinType::SkullGun);
  skins.SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::SkullGun);
  StartEconomyDuel();
  EXPECT_EQ(button("ShootButton").render_animator->original, "skin_skullgun");
  EXPECT_EQ(button("ShootButton").render_animator->lockedframe, "skin_skullgun_locked");
  EXPECT_EQ(button("LoadButton").render_animator->original, "button_load");
}

}  // namespace
}  // namespace corvane::testing
