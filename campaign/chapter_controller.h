#pragma once

#include "campaign/campaign_types.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The active chapter: the one the map shows and the run plays in. One lives in each scene that
// needs it; every creation re-applies the stored chapter, so the wanted data follows it.
class ChapterController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ChapterController";

  ChapterType active_chapter = ChapterType::Banjo;

  // The stored "last_played_chapter" (None, Tutorial and a damaged file give Banjo).
  void Awake() override;

  // Stores the chapter and tells the chapter change listeners.
  void SetActiveChapter(ChapterType chapter);
  ChapterType GetActiveChapter() const { return active_chapter; }

  // The stored active chapter, as a new controller would take it.
  static ChapterType LoadActiveChapter(engine::Engine& engine);
};

}  // namespace corvane
