#pragma once

#include "engine/engine.h"
#include "foundation/ui/custom_button.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

// The streamer switch: the first use grants the streamer gift (20 each of three boosters, 40000
// gold and the no-ads entitlement), every use turns streamer mode on. Hidden until the onboarding
// chapter is done.
class StreamerModeButton final : public CustomButton {
 public:
  static constexpr const char* kLootKey = "strm_loot";

  static void Activate(engine::Engine& engine);
  static DataSerializer<bool> HasReceivedStreamerModeLoot(engine::Engine& engine) {
    return DataSerializer<bool>(engine, kLootKey);
  }

  void Start() override;
  void OnClick() override;
};

}  // namespace corvane
