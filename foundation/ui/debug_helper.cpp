/*
 * Connects two buttons to the unlock methods of one named object, in developer builds only. Start
 * looks the object up and Bind adds a listener to each button, keeping button and id together; a
 * click then reaches Unlock with the method chosen at binding. OnDestroy removes the listeners,
 * which must not outlive the component because they capture a plain this.
 */
#include "foundation/ui/debug_helper.h"

#if defined(CORVANE_DEVELOPER_BUILD)

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/ui/click_source.h"

namespace corvane {

namespace {

ClickSource* ClickSourceOf(const engine::Ref<engine::GameObject>& button) {
  return button ? button->GetComponent<ClickSource>() : nullptr;
}

}  // namespace

void DebugHelper::Start() {
  provider_ = engine().Find(DebugUnlockTarget::kObjectName);
  // A missing provider does not stop the binding; each click then logs its own warning in Unlock.
  if (!provider_) {
    engine::Log::Warning("DebugHelper: no \"" + std::string(DebugUnlockTarget::kObjectName) +
                         "\" object found");
  }
  chapters_ =
      Bind(unlock_chapters_button, "unlock_chapters_button", &DebugUnlockTarget::UnlockAllChapters);
  wanteds_ =
      Bind(unlock_wanteds_button, "unlock_wanteds_button", &DebugUnlockTarget::UnlockAllWanteds);
}

void DebugHelper::OnDestroy() {
  for (const Binding* binding : {&chapters_, &wanteds_}) {
    // Null when Bind found nothing to listen to, as its empty Binding holds no button.
    if (ClickSource* const source = ClickSourceOf(binding->button)) {
      source->RemoveClickListener(binding->listener);
    }
  }
}

DebugHelper::Binding DebugHelper::Bind(const engine::Ref<engine::GameObject>& button,
                                       const char* what, void (DebugUnlockTarget::*unlock)()) {
  ClickSource* const source = ClickSourceOf(button);
  if (source == nullptr) {
    engine::Log::Warning(std::string("DebugHelper: ") + what + " has no clickable button");
    return {};
  }
  return {button, source->AddClickListener([this, unlock] { Unlock(unlock); })};
}

// The provider is resolved at each click: it may have gone with its scene since Start.
void DebugHelper::Unlock(void (DebugUnlockTarget::*unlock)()) const {
  DebugUnlockTarget* const target =
      provider_ ? provider_->GetComponent<DebugUnlockTarget>() : nullptr;
  if (target == nullptr) {
    engine::Log::Warning("DebugHelper: \"" + std::string(DebugUnlockTarget::kObjectName) +
                         "\" has no unlock target");
    return;
  }
  (target->*unlock)();
}

}  // namespace corvane

#endif
