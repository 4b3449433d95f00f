/*
 * Follows a win streak from its counting rules up to the popup that shows it. The first test works
 * on StreakData alone; the StreakTest cases store a streak and a match result, create the
 * controller, with or without the popup, and then read the store again. Order matters: the records
 * must be stored before the controller starts, and a chest is paid at that start only if a payer
 * already exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "multiplayer/streaks/multiplayer_result.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "multiplayer/streaks/streak_data.h"
#include "multiplayer/streaks/streak_popup.h"
#include "tests/duel/duel_doubles.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// The rows imply the wins needed at ranks 0 to 5: 1, 3, 5, 10, 15 and 20. Reaching the threshold
// resets the count and raises the rank, so 2 wins at rank 1 become "0/5" at rank 2. Ranks repeat
// after six: 19 wins at rank 5 lead to a shown rank of 0, and a stored rank of 13 behaves like 1,
// because 13 mod 6 is 1.
TEST(StreakDataTest, AddWinRaisesTheRankAtItsThresholdAndWraps) {
  struct Case {
    int wins;
    int rank;
    int wins_after;
    int shown_rank_after;
    bool ranked_up;
    const char* text_after;
  };
  const std::vector<Case> cases{
      {0, 0, 0, 1, true, "0/3"},   {2, 1, 0, 2, true, "0/5"},   {1, 1, 2, 1, false, "2/3"},
      {4, 2, 0, 3, true, "0/10"},  {9, 3, 0, 4, true, "0/15"},  {3, 3, 4, 3, false, "4/10"},
      {19, 5, 0, 0, true, "0/1"},  {0, 6, 0, 1, true, "0/3"},   {0, 13, 1, 1, false, "1/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins) + " wins at " + std::to_string(c.rank));
    StreakData data{c.wins, c.rank, false};
    data.AddWin();
    EXPECT_EQ(data.GetCurrentWinCount(), c.wins_after);
    EXPECT_EQ(data.GetRank(), c.shown_rank_after);
    EXPECT_EQ(data.HasJustRankedUp(), c.ranked_up);
    EXPECT_EQ(FormatStreakText(data.GetCurrentWinCount(), data.GetNeededWinCountForNextRank()),
              c.text_after);
  }
  EXPECT_EQ(StreakData::ChestForRank(0).gold, 3000);
  EXPECT_EQ(StreakData::ChestForRank(5).quick_draw, 3);
  // The reward lookup does not wrap as the shown rank does: 6 is out of range and throws.
  EXPECT_THROW(StreakData::GetGoldRewardForRankCompletion(6), std::out_of_range);
}

// Records the chests it is handed and reports them as paid by returning true, so a test can check
// how many were paid and with what content.
class CountingPayer final : public engine::Component, public StreakRewardPayer {
 public:
  std::vector<StreakChest> paid;
  bool PayStreakChest(const StreakChest& chest) override {
    paid.push_back(chest);
    return true;
  }
  void SettleStreakChest() override {}
};

class StreakTest : public HeadlessTest {
 protected:
  StreakTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
  }
  CountingPayer& AddPayer() { return CreateManager<CountingPayer>(engine()); }
  // Writes the two records a finished match leaves behind, which the controller and the popup then
  // pick up. Calling it after ShowPopup would be too late for them.
  void Store(StreakData data, MultiplayerResult result) {
    MultiplayerStreakController::GetStreakDataSerializer(engine()).Save(data);
    SetMultiplayerResultSerializer(engine(), result);
  }
  StreakData Stored() {
    return MultiplayerStreakController::GetStreakDataSerializer(engine()).LoadOrDefault();
  }
  bool ResultStored() { return GetMultiplayerResultSerializer(engine()).Exists(); }

  // The popup of the PvP screen, shown once the controller exists.
  StreakPopUp& ShowPopup() {
    streak = &CreateManager<MultiplayerStreakController>(engine());
    engine::GameObject& object = engine().CreateObject("StreakPopUp");
    // The object stays inactive while its widgets are created and assigned, so the popup is first
    // activated with all of these pointers set.
    object.SetActive(false);
    auto& popup = object.AddComponent<StreakPopUp>();
    auto text = [&](const char* name) {
      return &engine().CreateObject(name, &object).AddComponent<engine::UIText>();
    };
    popup.streak_text_win = text("WinText");
    popup.streak_text_lose = text("LoseText");
    popup.gold_txt = text("Gold");
    popup.quickshoot_txt = text("QuickDraw");
    popup.win_obj = &engine().CreateObject("Win", &object);
    popup.lose_obj = &engine().CreateObject("Lose", &object);
    popup.exit_btn = &engine().CreateObject("Exit", &object).AddComponent<CustomButton>();
    popup.rv_save_streak_button = &engine().CreateObject("Save", &object).AddComponent<CustomButton>();
    RunFrames(1);
    object.SetActive(true);
    RunFrames(1);
    return popup;
  }
  bool RunUntilHidden(StreakPopUp& popup) {
    return engine().RunUntil([&] { return !popup.is_active; }, 200);
  }

  MultiplayerStreakController* streak = nullptr;
};

TEST_F(StreakTest, AFreshWinnerRanksUpAndIsPaidBeforeTheResultGoes) {
  CountingPayer& payer = AddPayer();
  Store({}, MultiplayerResult::PlayerWon);
  StreakPopUp& popup = ShowPopup();
  // Shows the goal just completed, one win of the one needed at rank 0, and not the reset count
  // that is saved. The gold is the chest of that completed rank, 3000, while the stored rank has
  // already moved on to 1.
  EXPECT_EQ(popup.streak_text_win->text, "1/1");
  EXPECT_EQ(popup.gold_txt->text, "3000");
  ASSERT_EQ(payer.paid.size(), 1u);
  EXPECT_EQ(payer.paid[0].gold, 3000);
  EXPECT_EQ(payer.paid[0].quick_draw, 1);
  EXPECT_EQ(payer.paid[0].full_clip, 1);
  EXPECT_EQ(payer.paid[0].emergency_reload, 1);
  EXPECT_FALSE(ResultStored());
  const StreakData stored = Stored();
  EXPECT_EQ(stored.GetRank(), 1);
  EXPECT_FALSE(stored.HasJustRankedUp());
  EXPECT_TRUE(RunUntilHidden(popup));
}

TEST_F(StreakTest, AChestAStopCutShortIsPaidAtTheNextStart) {
  // The win was counted and saved, then the game stopped before the chest was paid.
  Store({0, 3, true}, MultiplayerResult::None);
  // The stored flag marks a chest as owed. With no payer present the controller has to keep the
  // flag, otherwise the reward would be lost.
  MultiplayerStreakController& first = CreateManager<MultiplayerStreakController>(engine());
  EXPECT_TRUE(first.HasJustRankedUp()) << "owed while nobody can pay";
  // Removes the first controller, with a frame for the removal to take effect, so that the second
  // one starts from the stored record as after a restart.
  engine().Destroy(first.game_object());
  RunFrames(1);
  CountingPayer& payer = AddPayer();
  MultiplayerStreakController& later = CreateManager<MultiplayerStreakController>(engine());
  ASSERT_EQ(payer.paid.size(), 1u);
  EXPECT_EQ(payer.paid[0].gold, 5000) << "the chest of rank 2, the one completed";
  EXPECT_FALSE(later.HasJustRankedUp());
  EXPECT_FALSE(Stored().HasJustRankedUp());
}

TEST_F(StreakTest, ALossOffersTheSaveOrGivesTheWinsUp) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save);
    // Gives each pass a fresh engine, which is why the setup from the fixture's constructor has to
    // be repeated here.
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<HeldAds>(engine());
    Store({4, 3, false}, MultiplayerResult::PlayerLost);
    StreakPopUp& popup = ShowPopup();
    EXPECT_EQ(popup.streak_text_lose->text, "4/10");
    EXPECT_TRUE(popup.lose_obj->active_self());
    if (save) {
      popup.rv_save_streak_button->OnClickWrapper();
    } else {
      popup.exit_btn->OnClickWrapper();
    }
    ASSERT_TRUE(RunUntilHidden(popup));
    EXPECT_FALSE(ResultStored());
    EXPECT_EQ(Stored().GetRank(), 3);
    // Both ways out remove the match result and keep rank 3. Saving preserves the 4 wins, whereas
    // leaving drops them to 0, and the text then reads "0/10".
    EXPECT_EQ(Stored().GetCurrentWinCount(), save ? 4 : 0);
    if (!save) {
      EXPECT_EQ(popup.streak_text_lose->text, "0/10");
    }
  }
}

// With no wins there is nothing to save or give up, so the popup hides itself at once. The match
// result stays stored, unlike after a loss that was shown.
TEST_F(StreakTest, ALossWithoutWinsShowsNothingAndKeepsTheResult) {
  Store({0, 2, false}, MultiplayerResult::PlayerLost);
  StreakPopUp& popup = ShowPopup();
  EXPECT_FALSE(popup.is_active);
  EXPECT_FALSE(popup.game_object().active_self());
  EXPECT_TRUE(ResultStored());
}

// Writes straight to the record's path, past the serializer, to plant a negative count, a wrong
// type, a number beyond the range of int and a document that is not an object. Each must load as a
// default streak instead of failing.
TEST_F(StreakTest, ADamagedStreakRecordIsSetAsideNotTrusted) {
  for (const char* bad : {R"({"current_win_count":-3})", R"({"current_rank":"two"})",
                          R"({"current_win_count":1e30})", R"([1,2])"}) {
    SCOPED_TRACE(bad);
    engine::WriteFileAtomic(MultiplayerStreakController::GetStreakDataSerializer(engine()).path(), bad);
    const StreakData read = Stored();
    EXPECT_EQ(read.GetCurrentWinCount(), 0);
    // Looks at the raw field because GetRank() wraps: a leftover rank of 6 would show as 0 and go
    // unnoticed.
    EXPECT_EQ(read.current_rank, 0);
  }
}

}  // namespace
}  // namespace corvane::testing
