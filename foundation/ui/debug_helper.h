#pragma once

#if defined(CORVANE_DEVELOPER_BUILD)

#include "engine/event.h"
#include "engine/object.h"
#include "foundation/interfaces/debug_unlock_target.h"

namespace corvane {

// The development panel: two buttons that unlock every chapter and every wanted of the
// "ChapterDataProvider" object. A missing button or provider is logged, never fatal.
class DebugHelper : public engine::Component {
 public:
  engine::Ref<engine::GameObject> unlock_chapters_button;
  engine::Ref<engine::GameObject> unlock_wanteds_button;

  void Start() override;
  void OnDestroy() override;

 private:
  struct Binding {
    engine::Ref<engine::GameObject> button;
    engine::Event<>::Id listener = 0;
  };

  Binding Bind(const engine::Ref<engine::GameObject>& button, const char* what,
               void (DebugUnlockTarget::*unlock)());
  void Unlock(void (DebugUnlockTarget::*unlock)()) const;

  engine::Ref<engine::GameObject> provider_;
  Binding chapters_;
  Binding wanteds_;
};

}  // namespace corvane

#endif
