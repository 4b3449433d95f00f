// A new player's whole way through the real scenes with the mouse alone, from an empty data folder,
// with what the stores hold checked after every step, and then a second start on the same folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "economy/skins/action_skin_data_provider.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/ui/map_start_up_flag.h"
#include "tests/support/test_support.h"
#include "tools/journey/journey.h"

namespace corvane::journey {
// GoogleTest finds this by argument-dependent lookup, so it must stay in StoredState's namespace.
// A failed comparison then prints both states as JSON.
void PrintTo(const StoredState& state, std::ostream* out) { *out << state.ToJson().dump(); }
}  // namespace corvane::journey

namespace corvane::testing {
namespace {

using journey::StoredState;

bool Owns(const StoredState& state, const std::string& skin) {
  return std::find(state.owned_skins.begin(), state.owned_skins.end(), skin) != state.owned_skins.end();
}

// Adds up the counts of all booster types. Sacks may pay in gold or in boosters, so the checks
// below add this to the gold and look at the sum.
int Boosters(const StoredState& state) {
  return std::accumulate(state.boosters.begin(), state.boosters.end(), 0,
                         [](int sum, const auto& entry) { return sum + entry.second; });
}

// A booster absent from the map counts as zero, so before-and-after comparisons also work for a
// type the player never had.
int Count(const StoredState& state, const std::string& booster) {
  const auto found = state.boosters.find(booster);
  return found != state.boosters.end() ? found->second : 0;
}

// Works on its own copy and sorts it, because vectors compare element by element. Adding BanjoOne
// to {TutorialThree} gives {BanjoOne, TutorialThree}.
std::vector<std::string> With(std::vector<std::string> wanteds, const std::string& wanted) {
  wanteds.push_back(wanted);
  std::sort(wanteds.begin(), wanteds.end());
  return wanteds;
}

class JourneyTest : public HeadlessTest {
 protected:
  // Runs before the base class's destructor, so engine() can still be used to clear the flag.
  ~JourneyTest() override { engine().Session<MapStartUpFlag>().in_map_init_animation = false; }

  // Plays the whole journey; the stored state after each step, by step.
  std::map<std::string, StoredState> PlayTheJourney() {
    backend().set_frame_delta(0.05);
    std::map<std::string, StoredState> after;
    journey::JourneyOptions options;
    // The callback holds a reference to the local map, while player_ outlives this function. It
    // may therefore fire only during Play().
    options.on_step = [&after, this](const journey::StepRecord& record) {
      steps_.push_back(record.step);
      after[record.step] = record.after;
    };
    player_.emplace(engine(), journey::ScriptedClicker(engine(), script()), options);
    // A failure here does not stop the function, so the steps reached are still returned and the
    // step list shows how far the journey got.
    EXPECT_EQ(player_->Play(), "");
    return after;
  }
  std::vector<std::string> steps_;
  std::optional<journey::JourneyPlayer> player_;
};

TEST_F(JourneyTest, ANewPlayerPlaysTheWholeGameAndASecondStartGoesOnFromThere) {
  const auto started = std::chrono::steady_clock::now();
  const auto after = PlayTheJourney();
  // Stops the test if a step is missing, because the map lookups below would throw.
  ASSERT_EQ(steps_, journey::StepNames()) << "every step, in order";
  // The explicit return type keeps this a reference; without it each lookup would copy the whole
  // state.
  const auto at = [&after](const char* step) -> const StoredState& { return after.at(step); };

  // The first start: nothing but the default skins, then the tutorial's sack, opened on the way
  // to the map.
  EXPECT_EQ(at("intro").gold, 0);
  EXPECT_TRUE(at("intro").complete_wanteds.empty());
  EXPECT_EQ(at("intro").owned_skins, (std::vector<std::string>{"DefaultAmmo", "DefaultGun", "DefaultShield"}));
  EXPECT_EQ(at("tutorial").complete_wanteds, (std::vector<std::string>{"TutorialThree"}));
  EXPECT_EQ(at("tutorial").stored_loot_sacks, 1) << "the tutorial's sack waits for the loot scene";
  EXPECT_EQ(at("loot_scene").stored_loot_sacks, 0);
  EXPECT_GT(at("loot_scene").gold + Boosters(at("loot_scene")), 0) << "the sack paid out";
  // Compares whole states, so reaching the map must not change anything stored.
  EXPECT_EQ(at("map"), at("loot_scene"));

  EXPECT_EQ(at("first_wanted").complete_wanteds, With(at("map").complete_wanteds, "BanjoOne"));
  EXPECT_EQ(at("second_wanted").complete_wanteds, With(at("first_wanted").complete_wanteds, "VivorIvu"));
  EXPECT_EQ(at("second_wanted").stored_loot_sacks, 0);

  // The merchant's run: the chosen booster goes along, the lost duel is revived, the merchant
  // takes its price, and the sacks wait for the run's end.
  EXPECT_EQ(at("poster_popup"), at("second_wanted")) << "choosing stores nothing";
  // The booster is picked during play, so the test asks the player which one it was instead of
  // fixing a name.
  const std::string booster(BoosterTypeName(player_->chosen_booster()));
  ASSERT_FALSE(booster.empty() || booster == "None");
  // The chosen booster is used up by the time the duel is lost, and the revive below neither
  // returns it nor costs gold.
  EXPECT_EQ(Count(at("loss"), booster), Count(at("poster_popup"), booster) - 1);
  EXPECT_EQ(at("loss").gold, at("poster_popup").gold) << "a run pays in sacks, at its end";
  EXPECT_EQ(at("revive").gold, at("loss").gold);
  EXPECT_EQ(at("revive").boosters, at("loss").boosters);
  const std::map<std::string, int> prices{{"", 0}, {"Merchanthealth", 40}, {"Merchantrefreshbooster", 60}};
  // An unlisted purchase makes the price lookup throw, which fails the test. With 100 gold,
  // Merchanthealth would leave 60.
  EXPECT_EQ(at("merchant_stop").gold, at("revive").gold - prices.at(player_->merchant_purchase()));
  EXPECT_EQ(at("run_won").complete_wanteds, With(at("second_wanted").complete_wanteds, "BanjoThree"));
  // Winning only stores the sacks: gold stays as the merchant left it until they are opened.
  EXPECT_GE(at("run_won").stored_loot_sacks, 1);
  EXPECT_EQ(at("run_won").gold, at("merchant_stop").gold);
  EXPECT_EQ(at("sacks_opened").stored_loot_sacks, 0);
  EXPECT_GT(at("sacks_opened").gold + Boosters(at("sacks_opened")),
            at("run_won").gold + Boosters(at("run_won")));

  // This step covers two wins, so two names are added to the list.
  EXPECT_EQ(at("fifth_wanted").complete_wanteds,
            With(With(at("sacks_opened").complete_wanteds, "BanjoFour"), "BanjoFive"));
  // Shows the gift was still unclaimed, so the next check proves that the claim step sets the
  // flag.
  EXPECT_FALSE(at("fifth_wanted").daily_gift_claimed_today);

  // The shop and the skins.
  EXPECT_TRUE(at("daily_claim").daily_gift_claimed_today);
  EXPECT_EQ(at("daily_claim").gold, at("fifth_wanted").gold + 1700) << "the first gift";
  const StoredState& bought = at("shop_purchase");
  // The bundle costs 300 gold and brings five boosters. With the skin below at another 300, the
  // gold ends 1100 above its value before the gift: 1700 - 300 - 300.
  EXPECT_EQ(bought.gold, at("daily_claim").gold - 300);
  EXPECT_EQ(Count(bought, "QuickDraw"), Count(at("daily_claim"), "QuickDraw") + 2);
  EXPECT_EQ(Count(bought, "FullClip"), Count(at("daily_claim"), "FullClip") + 2);
  EXPECT_EQ(Count(bought, "EmergencyReload"), Count(at("daily_claim"), "EmergencyReload") + 1);
  const StoredState& skinned = at("skin_equipped");
  // The skin is not owned before this step and is both owned and equipped after it, so one step
  // covers buying and equipping.
  EXPECT_FALSE(Owns(bought, "Tumblebullet"));
  EXPECT_TRUE(Owns(skinned, "Tumblebullet"));
  EXPECT_EQ(skinned.equipped_skins.at("Load"), "Tumblebullet");
  EXPECT_EQ(skinned.gold, bought.gold - 300);

  // The PvP tab: the bot's match, then the rival's through the game server. The first win of a
  // streak ranks it up and pays the first rank's chest.
  const StoredState& bot = at("bot_duel");
  // The bot's duel can end either way, so the expected values follow the recorded result.
  if (player_->bot_duel_won()) {
    EXPECT_EQ(bot.streak_rank, 1);
    EXPECT_EQ(bot.gold, skinned.gold + 3000);
  } else {
    EXPECT_EQ(bot.streak_rank, 0);
    EXPECT_EQ(bot.gold, skinned.gold);
  }
  // Zero in both cases: a loss leaves no streak, and a win is turned into the rank.
  EXPECT_EQ(bot.streak, 0);
  const StoredState& online = at("online_duel");
  // Rank and streak are compared as a sum because the bot's result decides how they split. After a
  // bot win the sum goes from 1 to 2, after a loss from 0 to 1.
  EXPECT_EQ(online.streak_rank + online.streak, bot.streak_rank + bot.streak + 1) << "the online win counts";
  if (bot.streak_rank == 0) {
    EXPECT_EQ(online.gold, bot.gold + 3000) << "the first rank's chest";
  }
  EXPECT_EQ(at("quit"), online);

  // A second start on the same folder goes on from there: the map, not the tutorial.
  Restart();
  RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
  std::vector<std::string> loaded;
  // Added before the intro loads, so a detour through the duel scene would be recorded even if the
  // map followed.
  engine().scene_loaded_event.Add([&loaded](const std::string& scene) { loaded.push_back(scene); });
  engine().LoadSceneNow(kIntroScene);
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 600));
  // Gives the map time to move on to another scene, which the count below would catch.
  RunFrames(20);
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), std::string(kGameScene)), 0) << "no tutorial again";
  EXPECT_EQ(journey::ReadStoredState(engine()), at("quit"));
  EXPECT_FALSE(DailyClaimTracker::CanClaim(engine())) << "today's gift was taken";
  EXPECT_EQ(Find<ActionSkinDataProvider>(engine())->GetSelectedActionSkin(EncounterAction::Load),
            ActionSkinType::Tumblebullet);

  // The time is only printed; no limit is checked.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ journey  ] the whole journey and the second start took " << seconds << " s\n";
}

TEST(StoredStateTest, ItsJsonReadsBackAndAWrongTypeIsRefused) {
  StoredState state;
  state.gold = 1250;
  // The zero entry must survive the round trip too, because the comparison covers the whole map.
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
    // A fraction is wrong for every member, whether whole number, flag, list or map, so one value
    // serves all nine.
    wrong[member] = 1.5;
    EXPECT_EQ(StoredState::FromJson(wrong), std::nullopt) << member << " a fraction";
  }
  EXPECT_EQ(StoredState::FromJson(nlohmann::json::array()), std::nullopt);
}

}  // namespace
}  // namespace corvane::testing
