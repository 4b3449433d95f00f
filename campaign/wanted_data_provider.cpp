/*
 * Serves lookups on the current chapter's posters straight out of the lists ChapterDataProvider
 * owns, so the pointers and spans handed out reach into that storage. Awake finds the managers,
 * applies the active chapter and then follows the chapter change event. Each change first switches
 * current_chapter, then reads the stored flags into the posters, then registers anew for the
 * remote document. Without chapter data the list is empty, and the lookups answer null, -1, false
 * or None.
 */
#include "campaign/wanted_data_provider.h"

#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "duel/duel_collaborators.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

void WantedDataProvider::Awake() {
  // A copy that fails the claim leaves before it has found a manager or added a listener, so its
  // OnDestroy has nothing to remove.
  if (!ClaimSingleInstance(*this)) return;
  remote_config_ = Find<ParvexRemoteConfig>(engine());
  chapter_data_provider_ = Find<ChapterDataProvider>(engine());
  if (!chapter_data_provider_) {
    engine::Log::Error("The wanted data found no ChapterDataProvider: there are no posters");
  }
  const ChapterController* controller = Find<ChapterController>(engine());
  // Both managers must be found before this call, because OnChapterChange reads the posters
  // through one and registers with the other.
  OnChapterChange(controller != nullptr ? controller->GetActiveChapter()
                                        : ChapterController::LoadActiveChapter(engine()));
  if (ChapterDataProvider* provider = chapters()) {
    // The listener captures a Ref and resolves it on each event, so an event that comes after this
    // object is gone does nothing.
    const engine::Ref<WantedDataProvider> self(this);
    chapter_listener_ = provider->chapter_change_event.Add([self](ChapterType chapter) {
      if (WantedDataProvider* live = self.get()) live->OnChapterChange(chapter);
    });
  }
}

void WantedDataProvider::OnDestroy() {
  // The managers may be destroyed before this object, so each is checked through its Ref before
  // its listener is removed.
  if (ParvexRemoteConfig* remote = remote_config_.get();
      remote != nullptr && remote_config_listener_) {
    remote->RemoveConfigListener(*remote_config_listener_);
  }
  if (chapter_listener_) {
    if (ChapterDataProvider* provider = chapters()) {
      provider->chapter_change_event.Remove(*chapter_listener_);
    }
  }
}


ChapterDataProvider* WantedDataProvider::chapters() const {
  return chapter_data_provider_.get();
}

std::span<WantedConfig> WantedDataProvider::GetWantedConfigurations() const {
  ChapterDataProvider* provider = chapters();
  return provider != nullptr ? provider->GetChapterWantedConfigs(current_chapter)
                             : std::span<WantedConfig>();
}

void WantedDataProvider::OnChapterChange(ChapterType chapter) {
  // Set first, because GetWantedConfigurations picks its list by this field. The stored document
  // is then loaded once and shared by all posters of the chapter.
  current_chapter = chapter;
  const nlohmann::json document = WantedConfig::LoadWantedDocument(engine());
  for (WantedConfig& wanted : GetWantedConfigurations()) wanted.LoadDynamicData(document);
  ParvexRemoteConfig* remote_config = remote_config_.get();
  if (remote_config == nullptr) return;
  // The previous registration goes before a new one is added; otherwise every chapter change would
  // leave one more listener, and one remote document would be applied several times.
  if (remote_config_listener_) remote_config->RemoveConfigListener(*remote_config_listener_);
  const engine::Ref<WantedDataProvider> self(this);
  remote_config_listener_ = remote_config->AddConfigListener([self](const nlohmann::json* remote) {
    if (WantedDataProvider* live = self.get()) live->WantedRemoteConfigHandler(remote);
  });
}

void WantedDataProvider::WantedRemoteConfigHandler(const nlohmann::json* document) {
  ParvexRemoteConfig* const remote_config = remote_config_.get();
  // A null document leaves the posters with the values they have.
  if (document == nullptr || remote_config == nullptr) return;
  for (WantedConfig& wanted : GetWantedConfigurations()) {
    wanted.LoadDataFromRemoteConfig(document, remote_config->value_warnings());
  }
}

WantedConfig* WantedDataProvider::GetWantedConfig(WantedType wanted) const {
  for (WantedConfig& config : GetWantedConfigurations()) {
    if (config.type == wanted) return &config;
  }
  return nullptr;
}

int WantedDataProvider::GetWantedIxInChapter(WantedType wanted) const {
  const std::span<WantedConfig> list = GetWantedConfigurations();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].type == wanted) return static_cast<int>(i);
  }
  return -1;
}

bool WantedDataProvider::IsWantedUnlocked(WantedType wanted) const {
  const int index = GetWantedIxInChapter(wanted);
  // The first poster of a chapter is open whatever its flag says. A wanted that is not listed has
  // index -1 and ends as false through the null config.
  if (index == 0) return true;
  const WantedConfig* config = GetWantedConfig(wanted);
  return config != nullptr && config->unlocked;
}

bool WantedDataProvider::IsWantedComplete(WantedType wanted) const {
  const WantedConfig* config = GetWantedConfig(wanted);
  return config != nullptr && config->complete;
}

WantedType WantedDataProvider::GetNextWantedType(WantedType wanted) const {
  const std::span<WantedConfig> list = GetWantedConfigurations();
  const int index = GetWantedIxInChapter(wanted);
  // In a list of three, index 0 gives the poster at 1 and index 2 gives None, since 2 + 1 reaches
  // the size. The negative test must come first: -1 cast to size_t plus 1 wraps to 0 and would
  // return the first poster.
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= list.size()) return WantedType::None;
  return list[static_cast<std::size_t>(index) + 1].type;
}

void WantedDataProvider::SetWantedUnlocked(WantedType wanted) {
  if (WantedConfig* config = GetWantedConfig(wanted)) config->SetUnlockedState(engine(), true);
}

WantedConfig* WantedDataProvider::GetArbitraryWantedConfig(ChapterType chapter,
                                                           WantedType wanted) const {
  ChapterDataProvider* provider = chapters();
  if (provider == nullptr) return nullptr;
  for (WantedConfig& config : provider->GetChapterWantedConfigs(chapter)) {
    if (config.type != wanted) continue;
    // The stored flags are read into the shared poster itself, so this const query also refreshes
    // what other holders of the poster see.
    config.LoadDynamicData(engine());
    return &config;
  }
  return nullptr;
}

bool WantedDataProvider::IsArbitraryWantedUnlocked(ChapterType chapter, WantedType wanted) const {
  const WantedConfig* config = GetArbitraryWantedConfig(chapter, wanted);
  return config != nullptr && config->unlocked;
}

bool WantedDataProvider::IsArbitraryWantedComplete(ChapterType chapter, WantedType wanted) const {
  const WantedConfig* config = GetArbitraryWantedConfig(chapter, wanted);
  return config != nullptr && config->complete;
}

bool WantedDataProvider::IsArbitraryWantedComplete(std::string_view chapter,
                                                   std::string_view wanted) const {
  const std::optional<ChapterType> chapter_type = ParseChapterType(chapter);
  const std::optional<WantedType> wanted_type = ParseWantedType(wanted);
  // Both names must parse before either is dereferenced; an unknown name answers false.
  return chapter_type && wanted_type && IsArbitraryWantedComplete(*chapter_type, *wanted_type);
}

}  // namespace corvane
