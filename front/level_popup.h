/*
 * Declares the component that drives one shared level popup, refilled through ShowPopup for
 * whichever poster is opened. BuildLevelPopup in the map scene adds it to the panel and points
 * most of the public references at child objects it has just made. The selection fields hold the
 * booster state between clicks, while the private list and routines belong to the component
 * itself.
 */
#pragma once

#include <optional>
#include <string>

#include "campaign/campaign_types.h"
#include "campaign/play_button.h"
#include "duel/enemy/action_speach_bubble.h"
#include "economy/economy_displays.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The popup a poster opens: its number, boss, duels, hard mark, spoken line, and three booster
// buttons with an owned one picked at random.
class LevelPopupController : public engine::Component {
 public:
  static constexpr const char* kShowParameter = "Show_Popup";
  static constexpr const char* kBoosterParameter = "Booster_Popup";
  // The scene builder gives the speech bubble's object this name.
  static constexpr const char* kSpeakerObject = "SabarSpeachBubble";
  static constexpr double kLeaveSeconds = 0.5;

  engine::Ref<PlayButton> play_button;
  engine::Ref<engine::UIText> number;
  engine::Ref<engine::UIText> booster_info;
  engine::Ref<CustomButton> exit_button;
  engine::Ref<engine::SpriteRenderer> presented_boss_renderer;
  engine::Ref<BoosterSelectionButton> booster1_button;
  engine::Ref<BoosterSelectionButton> booster2_button;
  engine::Ref<BoosterSelectionButton> booster3_button;
  // The object and not its text, so the mark and the label under it switch together.
  engine::Ref<engine::GameObject> hardlevel;
  engine::Ref<engine::UIText> duel_counter;

  engine::Ref<ActionSpeachBubble> speach_bubble;
  engine::Ref<engine::Animator> anim;
  engine::Ref<AudioController> audio_controller;

  std::string level_text;
  // None here and false in the flag below both say that no booster is picked, so change the two
  // together.
  BoosterType currently_selected_booster_type = BoosterType::None;
  bool is_any_booster_selected = false;
  bool exiting = false;
  bool open_booster_selection = false;

  void OnEnable() override;
  void OnDisable() override;

  // Also clears the booster picked at an earlier showing, so a run never starts with a booster
  // the player no longer owns.
  void ShowPopup(const std::string& wanted_number, WantedType wanted_type, const std::string& text,
                 const std::string& presented_boss_sprite, bool is_hard,
                 const std::string& duel_number);
  void PickAvailableBooster();
  void OnClickBooster(BoosterSelectionButton& button);
  void SetSelectedBooster(BoosterSelectionButton& button, bool selected);
  static std::string BoosterText(BoosterType type);
  void OnExitClick();

 private:
  // Keeps a handler's id beside the button it was registered on, because the id alone does not
  // tell which button to remove it from.
  struct Listener {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent::Id id{};
  };
  // Takes the text by value, so the routine does not depend on the caller's string.
  engine::Routine WantedSpeach(std::string text);
  engine::Routine StartLeaveScreen();
  void ChangeTheme(const char* theme);
  std::vector<Listener> listeners_;
};

}  // namespace corvane
