#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/object.h"
#include "foundation/store/data_serializer.h"
#include "multiplayer/protocol/multiplayer_types.h"
#include "multiplayer/streaks/streak_data.h"

namespace corvane {

// The win streak of the "map" scene: it loads the record, adds wins and resets, and pays a
// chest still owed from a rank-up that a stop cut short.
class MultiplayerStreakController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "MultiplayerStreakController";
  static constexpr const char* kStreakDataKey = "mltp_streakdata";

  StreakData data;
  std::array<std::string, StreakData::kRanks> rank_sprite_list{
      "pvp_rank_0", "pvp_rank_1", "pvp_rank_2", "pvp_rank_3", "pvp_rank_4", "pvp_rank_5"};
  // Raised after every change of the record.
  engine::Event<> streak_changed_event;

  static DataSerializer<StreakData> GetStreakDataSerializer(engine::Engine& engine);
  static DataSerializer<MultiplayerResult> GetMultiplayerResultSerializer(engine::Engine& engine);
  static void SetMultiplayerResultSerializer(engine::Engine& engine, MultiplayerResult result);
  static void RemoveMultiplayerResult(engine::Engine& engine);

  int GetRank() const { return data.GetRank(); }
  int GetCurrentWinCount() const { return data.GetCurrentWinCount(); }
  int GetNeededWinCountForNextRank() const { return data.GetNeededWinCountForNextRank(); }
  bool HasJustRankedUp() const { return data.HasJustRankedUp(); }

  void Add();
  void Reset();
  // False when the record could not be stored.
  bool ConsumeJustRankedUp();
  // Pays the owed chest, saved, then clears the flag; false (still owed) when nobody can pay.
  bool PayOwedChest();
  std::string GetStreakText() const;
  const std::string& GetSpriteForRank(int rank) const;

  void Awake() override;

 private:
  bool Save();
  void LogStreak() const;
};

}  // namespace corvane
