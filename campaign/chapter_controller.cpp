#include "campaign/chapter_controller.h"

#include <exception>

#include "campaign/chapter_data_provider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/store/store_keys.h"

namespace corvane {

ChapterType ChapterController::LoadActiveChapter() {
  const ChapterType stored =
      LastPlayedSerializer::GetLastChapterSerializer<ChapterType>().LoadOrDefault();
  return stored == ChapterType::None || stored == ChapterType::Tutorial ? ChapterType::Banjo
                                                                        : stored;
}

void ChapterController::Awake() {
  SetActiveChapter(LoadActiveChapter());
}

void ChapterController::SetActiveChapter(ChapterType chapter) {
  LastPlayedSerializer::GetLastChapterSerializer<ChapterType>().SaveInBackground(chapter);
  active_chapter = chapter;
  if (ChapterDataProvider* provider = ChapterDataProvider::Find(engine())) {
    provider->chapter_change_event.Invoke(chapter);
  }
}

ChapterController* ChapterController::Find(const engine::Engine& engine) {
  engine::GameObject* const object = engine.Find(kObjectName);
  return object != nullptr ? object->GetComponent<ChapterController>() : nullptr;
}

}  // namespace corvane
