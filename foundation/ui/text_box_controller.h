#pragma once

#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/input/input_controller.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The face a dialog box shows.
enum class DialogSprite : int {
  happy = 0,
  sad = 1,
  TutorialBoss = 2,
  star_Eyes = 3,
  Cute = 4,
  Sus = 5,
  Confused = 6,
  shocked = 7,
};

// The tutorial dialog box: a face, a text, an optional dark screen and highlight. It is made from
// a template for each dialog, locks input briefly as it opens and closes at a tap (or at the press
// of the button it was tied to); callers wait while is_active is set.
class TextBoxController : public engine::Component {
 public:
  static constexpr const char* kExitTrigger = "ExitDialog";
  static constexpr const char* kMissingSprite = "missing";
  static constexpr float kOpenLockSeconds = 0.5f;
  static constexpr double kDestroyDelaySeconds = 0.25;
  static constexpr double kHighlightDelaySeconds = 0.5;

  engine::Ref<engine::SpriteRenderer> mugshot_sprite;
  std::string happy_sprite;
  std::string cry_sprite;
  std::string tutorial_boss_sprite;
  std::string star_eyes_cute;
  std::string cute_spite;
  std::string sus_sprite;
  std::string confused_sprite;
  std::string shocked_sprite;
  engine::Ref<engine::UIText> text_box;
  engine::Ref<engine::GameObject> holder;  // the box itself
  engine::Ref<CustomButton> all_screen_button;
  engine::Ref<engine::GameObject> dark_screen;
  engine::Ref<engine::GameObject> highlight_obj;
  bool should_destory = true;
  bool is_active = false;
  engine::Ref<engine::Animator> anim;
  engine::Ref<InputController> input_controller;

  void SetText(const std::string& txt);
  // A value outside the enumeration shows the happy face.
  void SetSprite(DialogSprite mugshot);
  void SetPosition(float y_pos);
  void DarkScreen(bool onoff);
  // Shows the highlight at `pos` with local scale `scale` after half a second; with `text_less`,
  // the box is hidden so that only the highlight is seen.
  engine::RoutineHandle Highlight(engine::Vec3 pos, engine::Vec3 scale, bool text_less);
  // Closes the box at `button`'s click instead of at a tap anywhere.
  void SetDestroyTriggerButton(CustomButton& button);
  void OnClick(CustomButton& button);

  void Start() override;
  void OnDestroy() override;

 private:
  struct Listening {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent::Id id = 0;
  };

  engine::Routine ShowHighlight(engine::Vec3 pos, engine::Vec3 scale);
  Listening Listen(CustomButton& button);
  static void StopListening(std::optional<Listening>& listening);
  const std::string& FaceSprite(DialogSprite mugshot, const char*& field) const;

  std::optional<Listening> screen_listening_;
  std::optional<Listening> trigger_listening_;
};

}  // namespace corvane
