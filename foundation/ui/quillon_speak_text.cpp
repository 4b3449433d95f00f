/*
 * Types text into one display a character at a time, through two routines: Chain works through
 * sentences, and ActionText types a single line given by the caller. Each has its own handle, so
 * starting one stops only its own earlier run. Both split their text with Letters. Action text and
 * ongoing chains turn square brackets into colour tags, while a chain that is not ongoing types
 * them as they are.
 */
#include "foundation/ui/quillon_speak_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/engine.h"

namespace corvane {
namespace {

// The UTF-8 characters of `text`, so that typing never shows half a character.
std::vector<std::string_view> Letters(const std::string_view text) {
  // The pieces are views into text, so the caller must keep it alive while using them.
  std::vector<std::string_view> letters;
  std::size_t at = 0;
  while (at < text.size()) {
    // Continuation bytes (10xxxxxx) join the byte before them: C3 A9 is one piece of length 2,
    // since A9 & C0 is 80.
    std::size_t length = 1;
    while (at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
      ++length;
    }
    letters.push_back(text.substr(at, length));
    at += length;
  }
  return letters;
}

std::string Hex(const engine::Color color) {
  const auto channel = [](const float value) {
    // Clamping keeps each channel to two digits: 0.5 gives 127.5, rounded to 128, written as 80.
    return static_cast<unsigned>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  char digits[7];
  std::snprintf(digits, sizeof digits, "%02X%02X%02X", channel(color.r), channel(color.g),
                channel(color.b));
  return digits;
}

}  // namespace

void quillonSpeakText::Start() {
  bubble_animator = GetComponent<engine::Animator>();
}

std::string quillonSpeakText::ColorPrintText(const std::string_view letter) const {
  if (letter == "[") return "<color=#" + Hex(text_highlight) + ">";
  if (letter == "]") return "<color=#" + Hex(text_color) + ">";
  return std::string(letter);
}

void quillonSpeakText::SetText(std::string text) {
  if (textdisplay) textdisplay->text = std::move(text);
}

const std::string& quillonSpeakText::SentenceAt(const int at) {
  if (at >= 0 && at < static_cast<int>(sentences.size())) {
    return sentences[static_cast<std::size_t>(at)];
  }
  missing_report_.Report("quillonSpeakText", "sentences",
                         sentences.empty() ? "is empty" : "has no sentence " + std::to_string(at));
  // Static because the function returns a reference.
  static const std::string placeholder(kPlaceholderText);
  return placeholder;
}

int quillonSpeakText::DrawIndex() {
  return engine().platform().random().Range(0, static_cast<int>(sentences.size()));
}

void quillonSpeakText::startChain() {
  index = start_from_zero ? 0 : DrawIndex();
  SetText("");
  // Otherwise an earlier chain would go on typing into the same text.
  StopRoutine(chain_routine_);
  chain_routine_ = StartRoutine(Chain());
}

engine::Routine quillonSpeakText::Chain() {
  while (true) {
    co_await engine::WaitForSeconds{first_delay};
    if (bubble_animator) bubble_animator->SetTrigger("Speak");
    // A copy, because the letters point into it across the waits and sentences may change
    // meanwhile.
    const std::string sentence = SentenceAt(index);
    if (!on_going) {
      for (const std::string_view letter : Letters(sentence)) {
        Append(std::string(letter));
        co_await engine::WaitForSecondsRealtime{text_delay};
      }
      co_return;
    }
    // The wait at the top of the loop is meant for the first sentence only.
    first_delay = 0;
    for (const std::string_view letter : Letters(sentence)) {
      Append(ColorPrintText(letter));
      co_await engine::WaitForSecondsRealtime{text_delay};
    }
    co_await engine::WaitForSeconds{delay_between_text};

    if (bubble_animator) bubble_animator->SetTrigger("End");
    co_await engine::WaitForSeconds{1.0};
    // With random order the chain ends after the draw that picks the last sentence.
    if (index >= static_cast<int>(sentences.size()) - 1) co_return;
    // In order, three sentences give 0, 1 and 2, and the check above ends the chain at 2. An empty
    // list ends it after the placeholder, since 0 >= -1.
    index = liner_text ? index + 1 : DrawIndex();
    SetText("");
  }
}

void quillonSpeakText::Append(const std::string& shown) {
  if (textdisplay) textdisplay->text += shown;
}

void quillonSpeakText::PlayActionText(std::string text) {
  action_text = std::move(text);
  // Cleared at the end of ActionText, once State is back at 0.
  play_text = true;
  StopRoutine(action_routine_);
  action_routine_ = StartRoutine(ActionText());
}

engine::Routine quillonSpeakText::ActionText() {
  SetText("");
  if (bubble_animator) bubble_animator->SetInteger("State", 1);
  co_await engine::WaitForSeconds{0.1};
  // Taken after the short wait and kept for the whole typing, so later changes to action_text do
  // not disturb it.
  const std::string text = action_text;
  for (const std::string_view letter : Letters(text)) {
    Append(ColorPrintText(letter));
    co_await engine::WaitForSecondsRealtime{text_delay};
  }
  co_await engine::WaitForSeconds{0.5};
  if (bubble_animator) bubble_animator->SetInteger("State", 0);
  play_text = false;
}

}  // namespace corvane
