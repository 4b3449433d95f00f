#pragma once

#include <optional>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/routine.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The base of the small popups with one action button and an exit button. A popup is shown once:
// hiding it destroys it, so showing it again means making it again from its template.
class OneButtonPopupController : public engine::Component {
 public:
  static constexpr const char* kEnterClip = "OnebuttonPopupEnter";
  static constexpr const char* kExitClip = "OnebuttonPopupExit";
  static constexpr double kCloseSeconds = 0.5;

  engine::Ref<CustomButton> one_button;
  engine::Ref<CustomButton> exit_btn;
  // Copied under the action button at each of its clicks; empty makes nothing.
  engine::Template explotion_pr;
  engine::Ref<engine::ClipPlayer> anim;
  bool exiting = false;

  // Subclasses that override these call the base first.
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnClickExit(CustomButton& button);
  virtual void OnClickTheOneButton(CustomButton& button);
  virtual void AnimateEnter();
  // Plays the exit, waits for it, then hides (and so destroys) the popup.
  virtual engine::Routine ClosePopUp();

  void StartExitRoutine();

 protected:
  // What hiding does before the base destroys the popup; a popup that is shown again and again
  // does only this when it hides.
  void RemoveButtonListeners();

 private:
  std::optional<CustomButtonClickEvent::Id> one_button_listener_;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
};

}  // namespace corvane
