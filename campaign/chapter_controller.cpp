/*
 * Keeps the active chapter in step with its stored value. Awake passes the loaded chapter through
 * SetActiveChapter, so listeners hear of a load just as they hear of a change, and a replaced
 * value such as Tutorial is saved back as Banjo.
 */
#include "campaign/chapter_controller.h"

#include <exception>

#include "campaign/chapter_data_provider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"

namespace corvane {

ChapterType ChapterController::LoadActiveChapter(engine::Engine& engine) {
  const ChapterType stored =
      LastPlayedSerializer::GetLastChapterSerializer<ChapterType>(engine).LoadOrDefault();
  return stored == ChapterType::None || stored == ChapterType::Tutorial ? ChapterType::Banjo
                                                                        : stored;
}

void ChapterController::Awake() {
  SetActiveChapter(LoadActiveChapter(engine()));
}

void ChapterController::SetActiveChapter(ChapterType chapter) {
  LastPlayedSerializer::GetLastChapterSerializer<ChapterType>(engine()).SaveInBackground(chapter);
  // Set before the event, so a listener that asks for the active chapter gets the new one.
  active_chapter = chapter;
  if (ChapterDataProvider* provider = Find<ChapterDataProvider>(engine())) {
    provider->chapter_change_event.Invoke(chapter);
  }
}

}  // namespace corvane
