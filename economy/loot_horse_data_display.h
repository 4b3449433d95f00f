#pragma once

#include <optional>
#include <string>

#include "economy/loot_horse_controller.h"
#include "engine/object.h"
#include "engine/presentation/ui_text.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The map's whistle display: the count, the time to the next whistle, the golden look, and the
// out-of-whistles popup, shown once per installation.
class LootHorseDataDisplay final : public engine::Component {
 public:
  static constexpr const char* kPopupShownKey = "whistles_popup_displayed";

  engine::Ref<engine::UIText> uses_text;
  engine::Ref<engine::UIText> uses_text_popup;
  engine::Ref<engine::UIText> recovery_time;
  engine::Ref<engine::UIText> recovery_time_popup;
  engine::Ref<engine::GameObject> out_of_energy_popup;
  engine::Ref<CustomButton> exit_popup;
  engine::Ref<engine::GameObject> normal_whistle;
  engine::Ref<engine::GameObject> golden_whistle;
  bool is_golden = false;

  bool ShouldDisplayOutOfWhistlesPopup() const;
  void ShowOutOfEnegyPopup();
  bool IsOutOfEnergyPlayingPopup() const { return out_of_energy_popup_active_; }
  void OnClickExitPopup(CustomButton& clicked);
  void UpdateDisplay();

  // "9:05": minutes, then seconds in two digits.
  static std::string FormatWait(long long seconds);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  void ShowWait(long long seconds);

  engine::Ref<LootHorseController> horse_;
  bool out_of_energy_popup_active_ = false;
  double seconds_to_recovery_ = 0;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
};

}  // namespace corvane
