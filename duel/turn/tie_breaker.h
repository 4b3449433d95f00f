#pragma once

#include <optional>
#include <string>

#include "duel/duel_collaborators.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/custom_button.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterButtonController;
class EncounterController;

// The quick-draw that settles a mutual last shot: it runs when its object is shown, with only
// the shoot button on screen. "Fire" opens a short window; a tap inside it wins the tie, a tap
// before it or none at all loses it. It reports through IsActive and DidCorrectClick; the plain
// duel's tie hooks never show it.
class TieBreaker : public engine::Component {
 public:
  static constexpr double kIntroSeconds = 2.0;
  static constexpr double kReadySeconds = 1.0;
  // The wait on "set" is a draw from this range, plus kSetExtraSeconds.
  static constexpr float kSetMinSeconds = 0.5f;
  static constexpr float kSetMaxSeconds = 5.5f;
  static constexpr double kSetExtraSeconds = 1.0;
  static constexpr double kFireWindowSeconds = 0.6;
  static constexpr double kResultSeconds = 1.6;

  std::string ready = "tie_ready";
  std::string set = "tie_set";
  std::string fire = "tie_fire";
  std::string boom = "tie_boom";
  std::string too_late = "tie_too_late";
  std::string too_soon = "tie_too_soon";
  // The mini-game's child, shown while it runs, with the picture on it.
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  engine::Ref<EncounterButtonController> encounter_button_controller;
  Wired<EncounterActionIndicatorInterface> encounter_action_indicator;
  Wired<InfoControllerInterface> info_controller;

  // From the showing until the result has been on screen for kResultSeconds.
  bool IsActive() const { return active_; }
  // The tap came inside the window.
  bool DidCorrectClick() const { return correct_click_; }

  // The show hook starts the quick-draw.
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine QuickDraw();
  engine::Routine ShowResult();
  void OnShootClick(CustomButton& button);
  void StopListening();
  void Show(const std::string& sprite);
  void Indicate(EncounterAction player_action, EncounterAction enemy_action);

  bool active_ = false;
  bool correct_click_ = false;
  bool in_window_ = false;
  bool decided_ = false;
  engine::RoutineHandle quick_draw_;
  engine::Ref<CustomButton> listened_;
  std::optional<engine::Event<CustomButton&>::Id> listener_;
};

}  // namespace corvane
