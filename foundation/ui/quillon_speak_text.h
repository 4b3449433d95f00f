#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/presentation/presentation_placeholders.h"

namespace corvane {

// A typewriter speech bubble: types sentences one letter at a time, with the letters after "["
// in the highlight colour and those after "]" in the normal colour. Started by scene data or
// animation events (startChain, PlayActionText).
class quillonSpeakText final : public engine::Component {
 public:
  engine::Ref<engine::UIText> textdisplay;
  std::vector<std::string> sentences;
  float first_delay = 0;
  float delay_between_text = 5;
  // Real seconds after each letter.
  float text_delay = 0.05f;
  bool liner_text = false;
  bool start_from_zero = false;
  bool on_going = false;
  engine::Color text_color;
  engine::Color text_highlight;

  int index = 0;
  std::string action_text;
  bool play_text = false;
  engine::Ref<engine::Animator> bubble_animator;

  void startChain();
  void PlayActionText(std::string text);
  // One letter (one UTF-8 character) as it is appended to the text.
  std::string ColorPrintText(std::string_view letter) const;

  void Start() override;

 private:
  engine::Routine Chain();
  engine::Routine ActionText();
  // Typing is done inside each routine, so that stopping one stops its typing too.
  void Append(const std::string& shown);
  const std::string& SentenceAt(int at);
  int DrawIndex();
  void SetText(std::string text);

  engine::RoutineHandle chain_routine_;
  engine::RoutineHandle action_routine_;
  PlaceholderReport missing_report_;
};

}  // namespace corvane
