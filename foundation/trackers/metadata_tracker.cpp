#include "foundation/trackers/metadata_tracker.h"

#include "engine/log.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"
#include "foundation/trackers/retention_tracker.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {

void MetadataTracker::Start() {
  // Today is counted even without a tracker, so the day is not lost to the retention record.
  const int days = RetentionTracker::GetDayCount(engine());
  if (StatTracker* const tracker = Find<StatTracker>(engine())) {
    tracker->SetMaxAndSave(StatType::DaysPlayed, static_cast<float>(days));
  } else {
    engine::Log::Warning(
        "MetadataTracker started before the StatTracker woke; days played not recorded");
  }
  if (UnlockTrackerInterface* const unlocks = Find<UnlockTrackerInterface>(engine())) {
    unlocks->EvaluateAll();
  }
}

}  // namespace corvane
