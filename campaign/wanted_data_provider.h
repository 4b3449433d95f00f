#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "campaign/campaign_config.h"
#include "engine/object.h"
#include "foundation/interfaces/wanted_progress.h"
#include "services/parvex_remote_config.h"

namespace corvane {

class ChapterController;
class ChapterDataProvider;

// The posters of the current chapter and the player's progress on them; the "Arbitrary" queries
// look at any chapter. A process-wide manager, created after the chapter data and a
// ChapterController. The posters are the chapter data's own, so a flag set through either is seen
// through both.
class WantedDataProvider : public engine::Component, public WantedProgress {
 public:
  using WantedProgress::kObjectName;

  ChapterType current_chapter = ChapterType::Banjo;

  void Awake() override;
  void OnDestroy() override;

  ChapterType GetChapterType() const { return current_chapter; }
  // The current chapter's list; empty when the chapter has no configuration.
  std::span<WantedConfig> GetWantedConfigurations() const;
  // Null when the current chapter does not list it.
  WantedConfig* GetWantedConfig(WantedType wanted) const;
  int GetWantedIxInChapter(WantedType wanted) const;
  bool IsWantedUnlocked(WantedType wanted) const;
  bool IsWantedComplete(WantedType wanted) const;
  // None after the last poster and for a wanted the current chapter does not list.
  WantedType GetNextWantedType(WantedType wanted) const;
  void SetWantedUnlocked(WantedType wanted);

  // Any chapter, after reading its stored flags again; null (and false) when that chapter does
  // not list the wanted.
  WantedConfig* GetArbitraryWantedConfig(ChapterType chapter, WantedType wanted) const;
  bool IsArbitraryWantedUnlocked(ChapterType chapter, WantedType wanted) const;
  bool IsArbitraryWantedComplete(ChapterType chapter, WantedType wanted) const;
  bool IsArbitraryWantedComplete(std::string_view chapter, std::string_view wanted) const override;

  // Listeners: a chapter change, and the remote document.
  void OnChapterChange(ChapterType chapter);
  void WantedRemoteConfigHandler(const nlohmann::json* document);

 private:
  ChapterDataProvider* chapters() const;

  engine::Ref<ChapterDataProvider> chapter_data_provider_;
  engine::Ref<ParvexRemoteConfig> remote_config_;
  std::optional<ParvexRemoteConfig::ListenerHandle> remote_config_listener_;
  std::optional<int> chapter_listener_;
};

}  // namespace corvane
