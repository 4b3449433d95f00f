// A new player's way through the real scenes with the mouse alone, from an empty data folder, with
// what the stores hold checked after every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "foundation/managers.h"
#include "foundation/ui/map_start_up_flag.h"
#include "tests/support/test_support.h"
#include "tools/journey/journey.h"

namespace corvane::journey {
void PrintTo(const StoredState& state, std::ostream* out) { *out << state.ToJson().dump(); }
}  // namespace corvane::journey

namespace corvane::testing {
namespace {

using journey::StoredState;

class JourneyTest : public HeadlessTest {
 protected:
  ~JourneyTest() override { engine().Session<MapStartUpFlag>().in_map_init_animation = false; }

  // Plays the whole journey; the stored state after each step, by step.
  std::map<std::string, StoredState> PlayTheJourney() {
    backend().set_frame_delta(0.05);
    std::map<std::string, StoredState> after;
    journey::JourneyOptions options;
    options.on_step = [&after, this](const journey::StepRecord& record) {
      steps_.push_back(record.step);
      after[record.step] = record.after;
    };
    journey::JourneyPlayer player(engine(), journey::ScriptedClicker(engine(), script()), options);
    const std::string failure = player.Play();
    EXPECT_EQ(failure, "");
    return after;
  }
  std::vector<std::string> steps_;
};

TEST_F(JourneyTest, ANewPlayerGoesFromTheIntroThroughTheTutorialToARunOfTheFirstWanted) {
  const auto after = PlayTheJourney();
  ASSERT_EQ(steps_, journey::StepNames()) << "every step, in order";

  const StoredState& tutorial = after.at("loot_scene");
  EXPECT_EQ(tutorial.complete_wanteds, (std::vector<std::string>{"TutorialThree"}));
  EXPECT_EQ(tutorial.stored_loot_sacks, 0) << "the tutorial's sack was opened";

  EXPECT_EQ(after.at("run").complete_wanteds, (std::vector<std::string>{"BanjoOne", "TutorialThree"}));

  const StoredState& before_shop = after.at("run");
  const StoredState& claimed = after.at("daily_claim");
  EXPECT_FALSE(before_shop.daily_gift_claimed_today);
  EXPECT_TRUE(claimed.daily_gift_claimed_today);
  EXPECT_EQ(claimed.gold, before_shop.gold + 1700) << "the first gift";

  const StoredState& bought = after.at("shop_purchase");
  EXPECT_EQ(bought.gold, claimed.gold - 300);
  EXPECT_EQ(bought.boosters.at("QuickDraw"), claimed.boosters.at("QuickDraw") + 2);

  const StoredState& skinned = after.at("skin_equipped");
  EXPECT_EQ(skinned.equipped_skins.at("Load"), "Tumblebullet");
  EXPECT_EQ(skinned.gold, bought.gold - 300);
  EXPECT_NE(std::find(skinned.owned_skins.begin(), skinned.owned_skins.end(), "Tumblebullet"),
            skinned.owned_skins.end());
}

TEST(StoredStateTest, ItsJsonReadsBackAndAWrongTypeIsRefused) {
  StoredState state;
  state.gold = 1250;
  state.boosters = {{"QuickDraw", 2}, {"FullClip", 0}};
  state.complete_wanteds = {"BanjoOne", "TutorialThree"};
  state.owned_skins = {"DefaultAmmo", "Tumblebullet"};
  state.equipped_skins = {{"Load", "Tumblebullet"}};
  state.streak = 1;
  state.streak_rank = 2;
  state.daily_gift_claimed_today = true;
  state.stored_loot_sacks = 3;
  EXPECT_EQ(StoredState::FromJson(state.ToJson()), state);
  for (const char* member : {"gold", "boosters", "complete_wanteds", "owned_skins", "equipped_skins",
                             "streak", "streak_rank", "daily_gift_claimed_today", "stored_loot_sacks"}) {
    nlohmann::json missing = state.ToJson();
    missing.erase(member);
    EXPECT_EQ(StoredState::FromJson(missing), std::nullopt) << "without " << member;
    nlohmann::json wrong = state.ToJson();
    wrong[member] = 1.5;
    EXPECT_EQ(StoredState::FromJson(wrong), std::nullopt) << member << " a fraction";
  }
  EXPECT_EQ(StoredState::FromJson(nlohmann::json::array()), std::nullopt);
}

}  // namespace
}  // namespace corvane::testing
