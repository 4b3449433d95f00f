#pragma once

// The win streak ("mltp_streakdata"): wins since the last rank-up or loss, rank-ups ever made,
// and whether the last rank-up's chest is still owed.

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/interfaces/streak_reward.h"

namespace corvane {

struct StreakData {
  static constexpr int kRanks = 6;
  static constexpr std::array<int, kRanks> streak_thresholds{1, 3, 5, 10, 15, 20};
  static constexpr std::array<int, kRanks> gold_rewards{3000, 4000, 5000, 6000, 7000, 8000};
  static constexpr std::array<int, kRanks> quickshot_rewards{1, 1, 1, 2, 2, 3};
  static constexpr std::array<int, kRanks> fullclip_rewards{1, 1, 1, 2, 2, 3};
  static constexpr std::array<int, kRanks> blocknload_rewards{1, 1, 1, 2, 2, 3};

  int current_win_count = 0;
  int current_rank = 0;
  bool just_ranked_up = false;

  int GetRank() const { return current_rank % kRanks; }
  int GetNeededWinCountForNextRank() const { return streak_thresholds[GetRank()]; }
  int GetCurrentWinCount() const { return current_win_count; }
  // A win; reaching the shown rank's threshold starts the next rank with the chest owed.
  void AddWin();
  void IncreaseRank();
  void ResetWinCount() { current_win_count = 0; }
  bool HasJustRankedUp() const { return just_ranked_up; }
  void ConsumeJustRankedUp() { just_ranked_up = false; }
  // The rank whose completion the owed chest pays for.
  int CompletedRank() const { return (current_rank + kRanks - 1) % kRanks; }

  static int GetGoldRewardForRankCompletion(int rank);
  static int GetQuickshotRewardsForRankComplete(int rank);
  static int GetFullclipRewardsForRankComplete(int rank);
  static int GetBlocknloadRewardsForRankComplete(int rank);
  static StreakChest ChestForRank(int rank);
};

std::string FormatStreakText(int current_win_count, int win_count_for_next_rank);

// Members in this order; a stored record with a member of the wrong type or out of its range is
// refused (the store then sets the file aside as damaged).
void to_json(nlohmann::json& json, const StreakData& data);
void from_json(const nlohmann::json& json, StreakData& data);

}  // namespace corvane
