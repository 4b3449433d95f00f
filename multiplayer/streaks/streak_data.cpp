/*
 * Advances the win streak, looks up what a completed rank pays, and turns the record to and from
 * JSON. A win raises the count; once it meets the shown rank's threshold, the count restarts at
 * zero, the rank moves on and the chest flag is set. Rank lookups go through one bounds check, and
 * a stored record is checked member by member while it is read.
 */
#include "multiplayer/streaks/streak_data.h"

#include <limits>
#include <stdexcept>

namespace corvane {
namespace {

int RankIndex(int rank) {
  if (rank < 0 || rank >= StreakData::kRanks) throw std::out_of_range("no streak rank " + std::to_string(rank));
  return rank;
}

// A missing member counts as 0. The value is read as long long first, so that one too large for an
// int is refused rather than cut to a wrong count.
int ReadCount(const nlohmann::json& json, const char* member) {
  const auto found = json.find(member);
  if (found == json.end()) return 0;
  if (!found->is_number_integer()) {
    throw std::invalid_argument(std::string(member) + " must be a whole number");
  }
  const auto value = found->get<long long>();
  if (value < 0 || value > std::numeric_limits<int>::max()) {
    throw std::out_of_range(std::string(member) + " is out of range: " + found->dump());
  }
  return static_cast<int>(value);
}

}  // namespace

void StreakData::AddWin() {
  ++current_win_count;
  // With rank 1 shown the threshold is 3, so a count going from 2 to 3 becomes 0 and rank 2 is
  // shown.
  if (current_win_count >= GetNeededWinCountForNextRank()) IncreaseRank();
}

void StreakData::IncreaseRank() {
  current_win_count = 0;
  // The shown rank wraps, so the count may too without changing what is shown.
  current_rank = current_rank == std::numeric_limits<int>::max() ? kRanks : current_rank + 1;
  just_ranked_up = true;
}

int StreakData::GetGoldRewardForRankCompletion(int rank) { return gold_rewards[RankIndex(rank)]; }
int StreakData::GetQuickshotRewardsForRankComplete(int rank) {
  return quickshot_rewards[RankIndex(rank)];
}
int StreakData::GetFullclipRewardsForRankComplete(int rank) {
  return fullclip_rewards[RankIndex(rank)];
}
int StreakData::GetBlocknloadRewardsForRankComplete(int rank) {
  return blocknload_rewards[RankIndex(rank)];
}

StreakChest StreakData::ChestForRank(int rank) {
  return {GetGoldRewardForRankCompletion(rank), GetQuickshotRewardsForRankComplete(rank),
          GetFullclipRewardsForRankComplete(rank), GetBlocknloadRewardsForRankComplete(rank)};
}

std::string FormatStreakText(int current_win_count, int win_count_for_next_rank) {
  return std::to_string(current_win_count) + "/" + std::to_string(win_count_for_next_rank);
}

void to_json(nlohmann::json& json, const StreakData& data) {
  json = nlohmann::ordered_json{{"current_win_count", data.current_win_count},
                                {"current_rank", data.current_rank},
                                {"just_ranked_up", data.just_ranked_up}};
}

void from_json(const nlohmann::json& json, StreakData& data) {
  if (!json.is_object()) throw std::invalid_argument("a streak record must be an object");
  data.current_win_count = ReadCount(json, "current_win_count");
  data.current_rank = ReadCount(json, "current_rank");
  // Cleared first, so a record without this member cannot leave the flag the object held before.
  data.just_ranked_up = false;
  if (const auto found = json.find("just_ranked_up"); found != json.end()) {
    if (!found->is_boolean()) throw std::invalid_argument("just_ranked_up must be true or false");
    data.just_ranked_up = found->get<bool>();
  }
}

}  // namespace corvane
