#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"

namespace corvane {

// A speech bubble that types a text letter by letter. In the text, "[" starts a highlighted
// stretch, "]" goes back to the normal colour and "*" switches to black; the marks are not shown.
// The bubble is open while its animator's integer "State" is 1.
class ActionSpeachBubble : public engine::Component {
 public:
  static constexpr const char* kStateParameter = "State";

  engine::Ref<engine::Animator> bubble_animator;  // found on the object at start-up
  engine::Ref<engine::UIText> textdisplay;
  engine::Color text_color;
  engine::Color text_highlight;
  engine::Color trait_color;
  engine::Ref<engine::SpriteRenderer> box_render;
  engine::Color box_color;
  int index = 0;
  float time_before_appear = 0.1f;
  // Real seconds after each letter, so typing goes on while the game is paused.
  float text_delay = 0.03f;
  float text_delay_old = 0;
  float text_time_on_screen = 0.5f;  // kept for the callers; the bubble never closes itself
  std::string action_text;
  bool read_from_here = false;
  bool ignore = false;
  bool end_printing_sound = false;
  std::vector<std::string> randomtext;
  // Shown only while the bubble is open, for scenes whose animator has no states of its own to
  // do it; may be absent.
  engine::Ref<engine::GameObject> body;

  void Awake() override;

  // Stops any text being typed and types this one (or, when `read_this` is false, a line drawn
  // from `randomtext`) after `wait_before` seconds.
  void PlayActionText(std::string text, bool read_this, float wait_before, float time_onscreen);
  // The same with the bubble's own times; nothing at all when `ignore` is set.
  void PlayActionText(std::string text, bool read_this);
  // Shows a trait's text at once in the trait colour.
  void ReadTrait(std::string text, float wait_before, float time_onscreen);
  // Opens the bubble with the whole text at once.
  void SwapText(std::string text);
  void StopPrintingAndClear();
  void ClearText();
  void CloseTextBubble();

  bool IsTyping() const { return typing_.IsRunning(); }
  bool IsOpen() const;
  // One character of a text as it is shown (a colour tag for the three marks).
  std::string ColorPrint(std::string_view character) const;
  // A whole text as it is shown once typed.
  std::string ColorPrintAll(std::string_view text) const;

 private:
  engine::Routine TypeText();
  void StartTyping();
  void SetState(int state);
  void SetBoxColor(engine::Color color);
  void SetShown(std::string text);

  engine::RoutineHandle typing_;
  bool restore_delay_ = false;
};

}  // namespace corvane
