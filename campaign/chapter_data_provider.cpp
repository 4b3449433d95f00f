/*
 * Holds the chapter configs and answers questions about them by chapter type. Awake lays the
 * stored progress over the configs and builds an index from type to position, which most lookups
 * use; until then GetChapterConfig finds nothing. The unlock and complete methods work through the
 * configs' own setters.
 */
#include "campaign/chapter_data_provider.h"

#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {

void ChapterDataProvider::Awake() {
  // An instance that fails the claim stops here and leaves its configs without stored progress.
  if (!ClaimSingleInstance(*this)) return;
  const nlohmann::json document = ChapterConfig::LoadChapterDocument(engine());
  chapter_type_to_config.clear();
  for (std::size_t i = 0; i < chapter_configs.size(); ++i) {
    ChapterConfig& chapter = chapter_configs[i];
    chapter.LoadDynamicData(document);
    // Comes after the stored data is loaded, so an old or missing record cannot leave the first
    // playable chapter locked.
    if (chapter.chapter_type == ChapterType::Banjo) chapter.SetUnlockedState(engine(), true);
    // Positions are stored instead of pointers. If a chapter type appears twice, the later config
    // wins.
    chapter_type_to_config[chapter.chapter_type] = i;
  }
}


int ChapterDataProvider::Index(ChapterType chapter) const {
  const auto found = chapter_type_to_config.find(chapter);
  return found == chapter_type_to_config.end() ? -1 : static_cast<int>(found->second);
}

// Banjo is answered before the lookup, so it counts as unlocked even when it has no config.
bool ChapterDataProvider::IsChapterUnlocked(ChapterType chapter) const {
  if (chapter == ChapterType::Banjo) return true;
  const ChapterConfig* config = GetChapterConfig(chapter);
  return config != nullptr && config->unlocked;
}

ChapterConfig* ChapterDataProvider::GetChapterConfig(ChapterType chapter) {
  const int index = Index(chapter);
  return index < 0 ? nullptr : &chapter_configs[static_cast<std::size_t>(index)];
}

const ChapterConfig* ChapterDataProvider::GetChapterConfig(ChapterType chapter) const {
  const int index = Index(chapter);
  return index < 0 ? nullptr : &chapter_configs[static_cast<std::size_t>(index)];
}

// The span views the provider's own wanteds, so the loops below change the real configs. An
// unknown chapter gives an empty span, and those loops then do nothing.
std::span<WantedConfig> ChapterDataProvider::GetChapterWantedConfigs(ChapterType chapter) {
  ChapterConfig* config = GetChapterConfig(chapter);
  if (config == nullptr) return {};
  return config->wanted_config;
}

std::string ChapterDataProvider::GetChapterWantedListObject(ChapterType chapter) const {
  const ChapterConfig* config = GetChapterConfig(chapter);
  return config != nullptr ? config->chapter_wanted_display_list : std::string();
}

ChapterType ChapterDataProvider::GetNextChapterType(ChapterType chapter) const {
  const ChapterConfig* config = GetChapterConfig(chapter);
  return config != nullptr ? config->unlocks_chapter : ChapterType::None;
}

// Scans the configs directly and does not need the index. If two chapters list the same wanted,
// the first one is returned.
ChapterType ChapterDataProvider::FindChapterOfWanted(WantedType wanted) const {
  for (const ChapterConfig& chapter : chapter_configs) {
    for (const WantedConfig& config : chapter.wanted_config) {
      if (config.type == wanted) return chapter.chapter_type;
    }
  }
  return ChapterType::None;
}

void ChapterDataProvider::SetChapterUnlocked(ChapterType chapter) {
  if (ChapterConfig* config = GetChapterConfig(chapter)) config->SetUnlockedState(engine(), true);
}

void ChapterDataProvider::UnlockChapterWanteds(ChapterType chapter) {
  for (WantedConfig& wanted : GetChapterWantedConfigs(chapter)) wanted.SetUnlockedState(engine(), true);
}

void ChapterDataProvider::CompleteChapterWanteds(ChapterType chapter) {
  for (WantedConfig& wanted : GetChapterWantedConfigs(chapter)) wanted.SetCompleteState(engine(), true);
}

void ChapterDataProvider::UnlockAllChapters() {
  for (ChapterConfig& chapter : chapter_configs) chapter.SetUnlockedState(engine(), true);
}

// Calls the setters of the wanteds only; unlocking the chapters themselves is left to
// UnlockAllChapters.
void ChapterDataProvider::UnlockAllWanteds() {
  for (ChapterConfig& chapter : chapter_configs) UnlockChapterWanteds(chapter.chapter_type);
}

void ChapterDataProvider::CompleteAllWanteds() {
  for (ChapterConfig& chapter : chapter_configs) CompleteChapterWanteds(chapter.chapter_type);
}

}  // namespace corvane
