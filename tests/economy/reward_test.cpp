/*
 * These tests follow the reward of a won duel, from the roll through a whistle or a video to the
 * stored list of sacks, and check the icons shown for gold and for sacks. In RewardTest, Activate
 * starts a reward, taps on the courier or the missed-loot screen move it on, and RewardIsActive
 * turning false ends it. Horse uses, the pending skin and the used video are prepared before Open,
 * so the scene starts from them. Storing runs on a worker thread, so a test settles that work
 * before it steps frames towards the result.
 */
#include "economy/ingame_reward.h"
#include "economy/loot_visuals.h"
#include "economy/scene_parts.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

class CoinsTest : public EconomyTest {};

TEST_F(CoinsTest, TheCoinBreakdown) {
  // The counts are pictures, not units of gold: 99 gold shows 50 coins, 100 shows one sack and 21
  // coins, and 2000 and 2500 both show a single big icon with nothing beside it.
  struct Case {
    int amount;
    int big;
    int sacks;
    int coins;
  };
  engine::GameObject& root = engine().CreateObject("Root");
  LootIndicationController& icons =
      AddLootIndication(engine(), root, {0, 0, 0}, LoadLootLooks(CORVANE_TEST_ASSETS_DIR));
  for (const Case& c : {Case{0, 0, 0, 0}, Case{7, 0, 0, 4}, Case{99, 0, 0, 50},
                        Case{100, 0, 1, 21}, Case{1000, 1, 12, 26}, Case{2000, 1, 0, 0},
                        Case{2500, 1, 0, 0}, Case{40000, 8, 0, 0}}) {
    SCOPED_TRACE(c.amount);
    // The icons of the previous amount are destroyed, and a frame is run, so that GetAllLoot holds
    // just the icons of this case.
    for (LootIndicationIcon* old : icons.GetAllLoot()) engine().Destroy(old->game_object());
    RunFrames(1);
    const engine::RoutineHandle coins = icons.StartLootCoins(c.amount);
    // The icons appear over many frames, so they are counted after the routine has ended.
    engine().RunUntil([&] { return !coins.IsRunning(); }, 20000);
    int big = 0;
    int sacks = 0;
    int plain = 0;
    for (const LootIndicationIcon* icon : icons.GetAllLoot()) {
      const std::string& sprite = icon->icon_renderer->sprite;
      // Each comparison adds 0 or 1. An icon with an unexpected sprite counts in none of the three
      // sums.
      big += sprite == icons.gold_big_sprite;
      sacks += sprite == icons.gold_sack_sprite;
      plain += sprite == icon->coin_sprite;
      // Every icon carries the whole amount and not its share: for 1000 gold, each of the 39 icons
      // holds 1000.
      EXPECT_EQ(icon->coin_amount, c.amount);
      EXPECT_EQ(icon->icon_renderer->sorting_order, 500);
    }
    EXPECT_EQ(big, c.big);
    EXPECT_EQ(sacks, c.sacks);
    EXPECT_EQ(plain, c.coins);
  }
}

TEST_F(CoinsTest, SacksTakeTheLookOfTheirRarityAndOnlyLegendaryShines) {
  engine::GameObject& root = engine().CreateObject("Root");
  LootController& sack =
      AddSackSlot(engine(), root, "Sack", {0, 0, 0}, LoadLootLooks(CORVANE_TEST_ASSETS_DIR));
  // One slot takes the three drops in turn, so each drop has to replace the look left by the one
  // before.
  for (const LootRarity rarity : {LootRarity::Uncommon, LootRarity::Rare, LootRarity::Legendary}) {
    sack.DropLoot(rarity, false);
    EXPECT_EQ(sack.GetHitCountToOpen(), 1);
    EXPECT_EQ(sack.particles->active_self(), rarity == LootRarity::Legendary);
    EXPECT_EQ(sack.shown_sprite(), "loot_sack_" + std::string(rarity == LootRarity::Uncommon ? "uncommon"
                                                         : rarity == LootRarity::Rare     ? "rare"
                                                                                          : "legendary"));
  }
}

class RewardTest : public EconomyTest {
 protected:
  RewardTest() {
    backend().set_frame_delta(0.05);
    ads = &AddKept<FakeAds>(engine(), IronsourceControllerInterface::kObjectName);
    reporter = &AddKept<CountingReporter>(engine(), AnalyticsReporterInterface::kObjectName);
    engine().RegisterScene("reward", [this](engine::Engine& live) {
      // This is read while the scene is being built, so a test sets the value before Open. Left
      // unset, the scene gets no onboarding object, which differs from a chapter that is not done.
      if (onboarding_chapter_done.has_value()) {
        auto& lessons = live.CreateObject(std::string(LootOnboarding::kObjectName)).AddComponent<FakeOnboarding>();
        lessons.chapter_done = *onboarding_chapter_done;
      }
      AddPostDuelReward(live, DuelScene{}, ShippedEconomy()->loot);
    });
  }

  // The pointers to the scene's parts are null until this has run. Tunables such as the drop
  // chance belong to the loaded scene, so tests set them afterwards.
  void Open() {
    engine().LoadSceneNow("reward");
    RunFrames(1);
    reward = engine().Find(IngameRewardController::kObjectName)->GetComponent<IngameRewardController>();
    roll = engine().Find(RewardController::kObjectName)->GetComponent<RewardController>();
    courier = reward->courier.get();
    missed = reward->missed_loot.get();
  }
  // The courier stores its sack on a worker, in real time; the frames run on the fixed clock.
  void Settle() {
    // The frame comes first so that a store job started in it is already queued. Waiting before it
    // could find the workers idle and return too early.
    RunFrames(1);
    engine().platform().workers().WaitIdle();
  }
  // False means the reward was still running when the frames ran out.
  bool WaitWhileActive(int frames = 400) {
    Settle();
    return engine().RunUntil([this] { return !reward->RewardIsActive(); }, frames);
  }
  std::vector<LootBag> StoredSacks() { return LootSerializer::Load(engine()).bags; }
  void EmptyTheHorse() {
    // Uses are drawn until one is refused, so the helper does not depend on how many the horse
    // starts with.
    while (horse().ConsumeUse()) {
    }
  }

  std::optional<bool> onboarding_chapter_done;
  FakeAds* ads = nullptr;
  CountingReporter* reporter = nullptr;
  IngameRewardController* reward = nullptr;
  RewardController* roll = nullptr;
  IngameLootCurrier* courier = nullptr;
  RewardAnimationController* missed = nullptr;
};

TEST_F(RewardTest, ADropIsCarriedOffAfterTheWhistleAndStored) {
  Open();
  // A chance of 100 makes the drop certain; the test without a drop uses -1 to rule it out.
  roll->tunables.loot_drop_chance = 100;
  EXPECT_TRUE(reward->Activate());
  EXPECT_TRUE(reward->RewardIsActive());
  Settle();
  ASSERT_TRUE(engine().RunUntil([this] { return courier->button->game_object().active_self(); }, 200));
  EXPECT_EQ(courier->energy_count->text, "10/10");
  EXPECT_FALSE(courier->golden_button->game_object().active_self());
  // Nothing happens until the whistle.
  RunFrames(100);
  EXPECT_TRUE(reward->RewardIsActive());
  courier->button->OnClickWrapper();
  // The tap itself costs the use, before the sack has been carried off.
  EXPECT_EQ(courier->energy_count->text, "9/10");
  ASSERT_TRUE(WaitWhileActive());
  EXPECT_EQ(StoredSacks().size(), 1u);
  EXPECT_EQ(courier->stored_sacks(), 1);

  // The next win's sack joins the list.
  courier->game_object().SetActive(false);
  EXPECT_TRUE(reward->Activate());
  Settle();
  // The button can be visible while it is still locked, so the wait asks for both conditions
  // before the tap.
  ASSERT_TRUE(engine().RunUntil([this] { return courier->button->game_object().active_self() && !courier->button->locked; }, 200));
  courier->button->OnClickWrapper();
  ASSERT_TRUE(WaitWhileActive());
  EXPECT_EQ(StoredSacks().size(), 2u);
}

TEST_F(RewardTest, AWinWithoutADropPlaysNothingAndForgetsAnEmptyPendingSkin) {
  WriteText("sltskin", "0");
  Open();
  roll->tunables.loot_drop_chance = -1;
  // Activate's answer does not tell whether a reward plays: here it is true with nothing active,
  // while with an empty horse it is false and a reward still runs.
  EXPECT_TRUE(reward->Activate());
  EXPECT_FALSE(reward->RewardIsActive());
  // The stored "0" names no skin to drop, and Activate removes it even though no sack falls.
  EXPECT_FALSE(Exists("sltskin"));
  EXPECT_TRUE(StoredSacks().empty());
}

TEST_F(RewardTest, APendingSkinDropsWithTheGoldenWhistleAndIsForgottenOnceStored) {
  EmptyTheHorse();
  WriteText("sltskin", "13");
  Open();
  EXPECT_FALSE(reward->Activate());
  Settle();
  ASSERT_TRUE(engine().RunUntil([this] { return courier->golden_button->game_object().active_self(); }, 200));
  EXPECT_FALSE(courier->button->game_object().active_self());
  // The skin is forgotten before the whistle is tapped, because its sack has been stored by then.
  EXPECT_FALSE(Exists("sltskin"));
  courier->golden_button->OnClickWrapper();
  ASSERT_TRUE(WaitWhileActive());
  const std::vector<LootBag> sacks = StoredSacks();
  ASSERT_EQ(sacks.size(), 1u);
  EXPECT_EQ(sacks[0].skin, ActionSkinType::Dragun);
  // The golden whistle costs no use, so a pending skin can be carried off even with the horse
  // empty.
  EXPECT_EQ(horse().GetUses(), 0);
}

TEST_F(RewardTest, ASackThatCannotBeStoredKeepsItsSkinPending) {
  WriteText("sltskin", "13");
  Open();
  // As when the list could not be read nor moved aside: the store holds its writes.
  store_detail::HoldWrites(engine(), "in_wanted_loot", StorePath(engine(), "in_wanted_loot"),
                           std::runtime_error("unreadable"));
  // The hold has to be in place before Activate, which starts the storing.
  reward->Activate();
  Settle();
  ASSERT_TRUE(engine().RunUntil([this] { return courier->golden_button->game_object().active_self(); }, 200));
  EXPECT_EQ(courier->stored_sacks(), 0);
  // The golden whistle is shown as usual, but the skin stays pending because no sack holding it
  // was stored.
  EXPECT_EQ(ActionSkinDataProvider::LoadPendingLootDrop(engine()), ActionSkinType::Dragun);
}

TEST_F(RewardTest, DuringTheOnboardingChapterTheCourierCarriesTheSackWithoutAWhistle) {
  onboarding_chapter_done = false;
  Open();
  roll->tunables.loot_drop_chance = 100;
  reward->Activate();
  ASSERT_TRUE(WaitWhileActive());
  // No button was tapped: the sack reached the store by itself.
  EXPECT_FALSE(courier->button->game_object().active_self());
  EXPECT_EQ(StoredSacks().size(), 1u);
}

TEST_F(RewardTest, OutOfWhistlesWithTheVideoUsedOnlyTheWayOutIsOffered) {
  EmptyTheHorse();
  // The video is marked as used before the scene opens, which leaves the exit as the one button on
  // offer.
  SetShowedRVForLoot(engine());
  Open();
  EXPECT_FALSE(reward->Activate());
  engine().RunUntil([this] { return missed->exit_button->game_object().active_self(); }, 200);
  EXPECT_FALSE(missed->button->game_object().active_self());
  missed->exit_button->OnClickWrapper();
  ASSERT_TRUE(WaitWhileActive());
  EXPECT_TRUE(StoredSacks().empty());
}

TEST_F(RewardTest, TheMissedSackVideoPaysOnceWhateverIsTappedOrAnsweredTwice) {
  EmptyTheHorse();
  Open();
  reward->Activate();
  engine().RunUntil([this] { return missed->exit_button->game_object().active_self(); }, 200);
  ASSERT_TRUE(missed->button->game_object().active_self());
  missed->button->OnClickWrapper();
  EXPECT_TRUE(missed->video_pending());
  // The extra whistle is reported when the video is asked for, before it is known whether it pays.
  EXPECT_EQ(reporter->extra_whistles, 1);
  // While the video is asked for both buttons are off.
  missed->button->OnClickWrapper();
  missed->exit_button->OnClickWrapper();
  EXPECT_EQ(ads->requests, 1);
  EXPECT_EQ(ads->last_role, "WhistleLoot");
  EXPECT_FALSE(missed->started);

  // A video without reward leaves the screen leavable and the video offered again.
  ads->Fail();
  EXPECT_FALSE(missed->video_pending());
  missed->button->OnClickWrapper();
  EXPECT_EQ(ads->requests, 2);
  ads->Grant();
  // The second answer to the same video must not store a second sack.
  ads->Grant();
  ASSERT_TRUE(WaitWhileActive());
  EXPECT_EQ(StoredSacks().size(), 1u);
  EXPECT_FALSE(CanShowRVForLoot(engine()));
  // An answer that comes after the reward has ended must add nothing either. The ten frames let a
  // late effect show before the sacks are counted again.
  ads->Grant();
  RunFrames(10);
  EXPECT_EQ(StoredSacks().size(), 1u);
}

}  // namespace
}  // namespace corvane::testing
