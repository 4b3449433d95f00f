/*
 * These tests check the rules that unlock skins from the player's statistics. A test raises a stat
 * and calls EvaluateAll, then reads the outcome from the skins and from the claim event; in the
 * last test the start of MetadataTracker does the checking instead. A skin that is already
 * unlocked must pass through an evaluation without a new event or a new loot drop.
 */
#include <filesystem>

#include "foundation/trackers/metadata_tracker.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

class UnlocksTest : public EconomyTest {
 protected:
  bool Unlocked(ActionSkinType type) { return skins().GetActionSkinData(type)->IsUnlocked(); }
  // Counting the whole list also catches a skin that was unlocked without being expected.
  int UnlockedCount() {
    int count = 0;
    for (const ActionSkinData& skin : skins().action_skin_data_list) count += skin.IsUnlocked();
    return count;
  }
};

TEST_F(UnlocksTest, TheRuleTable) {
  struct Case {
    StatType stat;
    float value;
    std::vector<ActionSkinType> unlocked;
  };
  // The first rows stand on both sides of a threshold: 39 defeats unlock nothing, 40 unlock one
  // skin. A stat of 500 meets the lower rule as well, so both skins are due.
  const std::vector<Case> cases = {
      {StatType::DefeatEnemies, 39, {}},
      {StatType::DefeatEnemies, 40, {ActionSkinType::GoodolDynamite}},
      {StatType::DefeatEnemies, 500, {ActionSkinType::GoodolDynamite, ActionSkinType::SkullGun}},
      {StatType::DaysPlayed, 7,
       {ActionSkinType::BlockHand, ActionSkinType::ShootHand, ActionSkinType::ReloadHand}},
      {StatType::DefeathGuardianFive, 1, {ActionSkinType::Dragun}},
      {StatType::HasNoAds, 1, {ActionSkinType::BrickShield}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(StatTypeName(c.stat)) + " " + std::to_string(c.value));
    // Queued writes are finished before the files are deleted, since a late one would put old
    // progress back into the emptied folder.
    engine().platform().background_writes().Flush();
    for (const auto& file : std::filesystem::directory_iterator(data_folder())) {
      std::filesystem::remove_all(file.path());
    }
    StartAgain();
    int events = 0;
    // The listener is added after the restart, so the unlocking of the defaults is not counted.
    skins().skin_claim_event.Add([&events] { ++events; });
    stats().SetMax(c.stat, c.value);
    unlocks().EvaluateAll();
    for (const ActionSkinType skin : c.unlocked) EXPECT_TRUE(Unlocked(skin)) << ActionSkinTypeName(skin);
    // The 3 are the default skins. Seven days played unlock three more, which makes 6 unlocked
    // skins and 3 events.
    EXPECT_EQ(UnlockedCount(), 3 + static_cast<int>(c.unlocked.size()));
    EXPECT_EQ(events, static_cast<int>(c.unlocked.size()));
  }
}

TEST_F(UnlocksTest, ASkinUnlockedOtherwiseIsNeverUnlockedAgain) {
  skins().UnlockActionSkin(ActionSkinType::BanjosSixShooter);
  // The drop armed by the first unlock is removed, so a file found at the end could only come from
  // a second one.
  ActionSkinDataProvider::RemovePendingLootDrop(engine());
  int events = 0;
  skins().skin_claim_event.Add([&events] { ++events; });
  stats().Add(StatType::BanjoBoss, 1);
  unlocks().EvaluateAll();
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(Exists("sltskin"));
}

TEST_F(UnlocksTest, TheRuleOfASkinIsItsFirstAndASkinWithoutOneHasNone) {
  const auto rule = UnlockTracker::GetActionSkinTypeUnlockData(ActionSkinType::SkullGun);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->stat_type, StatType::DefeatEnemies);
  EXPECT_EQ(rule->amount_to_unlock, 500);
  // A skin without a rule gives an empty result, so callers must test it before reading the stat.
  EXPECT_FALSE(UnlockTracker::GetActionSkinTypeUnlockData(ActionSkinType::TvGun));
  EXPECT_EQ(UnlockTracker::unlock_list().size(), 29u);
}

TEST_F(UnlocksTest, TheStartOfTheGameCountsTheDayAndChecksTheRules) {
  stats().SetMaxAndSave(StatType::DaysPlayed, 1);
  stats().Add(StatType::PerfectBlock, 20);
  engine().CreateObject("MetadataTracker").AddComponent<MetadataTracker>();
  // The tracker's first frame evaluates the rules; the test makes no EvaluateAll call of its own.
  RunFrames(1);
  EXPECT_TRUE(Unlocked(ActionSkinType::Cactield));
}

}  // namespace
}  // namespace corvane::testing
