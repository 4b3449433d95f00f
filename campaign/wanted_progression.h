#pragma once

#include <map>
#include <set>

#include "campaign/campaign_types.h"
#include "foundation/encounter/enemy_types.h"
#include "foundation/trackers/stat_tracker.h"

namespace engine {
class Engine;
}

namespace corvane {

// What a won encounter and a completed wanted change in the player's progress: the play
// counters, the posters' and chapters' flags, the markers the map animates from, the popup flags
// and the analytics events. Every write goes to the background writer. Main thread.
class WantedProgression {
 public:
  WantedProgression(engine::Engine& engine, WantedType wanted);

  // After every won encounter of the run.
  void DefeatEnemyStatRaise(ChapterType chapter, EnemyType enemy_type);
  // When the won encounter was the wanted's last.
  void OnWantedDonePreReward();
  void UnlockNextWantedIfNeeded(WantedType next);
  void UnlockNextChapterIfNeeded();
  // The chapter rule for a finished chapter (the current one, for UnlockNextChapterIfNeeded).
  void UnlockChapterAfter(ChapterType current);

  // The wanteds whose boss fight is a boss battle of its own, and the counter each completion of
  // a wanted raises.
  static const std::set<WantedType>& SpecialBossBattles();
  static const std::map<WantedType, StatType>& WantedToStat();

 private:
  void RaiseStat(StatType type);
  void EvaluateUnlocks();
  void Post(const char* event, const nlohmann::ordered_json& payload);

  engine::Engine& engine_;
  WantedType wanted_;
};

}  // namespace corvane
