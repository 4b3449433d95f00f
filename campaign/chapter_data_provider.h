#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "campaign/campaign_config.h"
#include "engine/event.h"
#include "engine/object.h"
#include "foundation/interfaces/debug_unlock_target.h"

namespace corvane {

// The campaign's chapters and their posters, with the player's progress on them. A process-wide
// manager. A chapter without a configuration (ComingSoon, or a stored chapter that content no
// longer has) is locked and has no posters.
class ChapterDataProvider : public engine::Component, public DebugUnlockTarget {
 public:
  // Content, set before the object wakes.
  std::vector<ChapterConfig> chapter_configs;
  std::vector<ChapterCard> chapter_cards;

  // Raised with the new active chapter by every ChapterController::SetActiveChapter. Its
  // listeners stay until they remove themselves.
  engine::Event<ChapterType> chapter_change_event;

  void Awake() override;

  bool IsConfigured(ChapterType chapter) const { return Index(chapter) >= 0; }
  bool IsChapterUnlocked(ChapterType chapter) const;
  // Null for a chapter without a configuration.
  ChapterConfig* GetChapterConfig(ChapterType chapter);
  const ChapterConfig* GetChapterConfig(ChapterType chapter) const;
  // Empty for a chapter without a configuration.
  std::span<WantedConfig> GetChapterWantedConfigs(ChapterType chapter);
  std::string GetChapterWantedListObject(ChapterType chapter) const;
  // None for a chapter without a configuration.
  ChapterType GetNextChapterType(ChapterType chapter) const;
  const std::vector<ChapterCard>& GetChapterCards() const { return chapter_cards; }

  void SetChapterUnlocked(ChapterType chapter);
  void UnlockChapterWanteds(ChapterType chapter);
  void CompleteChapterWanteds(ChapterType chapter);
  void UnlockAllChapters() override;
  void UnlockAllWanteds() override;
  void CompleteAllWanteds();

  // The chapter whose list holds the wanted; None when no chapter lists it.
  ChapterType FindChapterOfWanted(WantedType wanted) const;

 private:
  int Index(ChapterType chapter) const;

  // A later duplicate in the list replaces an earlier one.
  std::map<ChapterType, std::size_t> chapter_type_to_config;
};

}  // namespace corvane
