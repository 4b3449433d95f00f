/*
 * Types a line into a speech bubble character by character and opens the bubble for it. The play
 * and trait calls stop the routine in progress, store the text and times in fields and start a new
 * routine, since two at once would write to the same display. That routine closes the bubble,
 * waits, opens it and appends characters, with marks turned into colour tags. A trait read sets
 * the typing delay to zero for its own text, and the routine puts the old delay back when it
 * finishes.
 */
#include "duel/enemy/action_speach_bubble.h"

#include <cmath>
#include <cstdio>

#include "duel/screen/duel_audio.h"
#include "engine/engine.h"

namespace corvane {
namespace {

std::string ColorTag(engine::Color color) {
  const auto channel = [](float value) {
    const float clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
    return static_cast<unsigned>(std::lround(clamped * 255.0f));
  };
  char tag[32];
  std::snprintf(tag, sizeof tag, "<color=#%02X%02X%02X>", channel(color.r), channel(color.g),
                channel(color.b));
  return tag;
}

// The byte length of the UTF-8 character that starts with `lead`, so a letter is never split.
std::size_t CharacterLength(unsigned char lead) {
  // Tested from the longest down: 0xE2 fails the first test and passes the second, giving 3. A
  // stray continuation byte counts as 1, so the loops that use this still move forward.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void ActionSpeachBubble::Awake() {
  if (!bubble_animator) bubble_animator = GetComponent<engine::Animator>();
}

void ActionSpeachBubble::PlayActionText(std::string text, bool read_this, float wait_before,
                                        float time_onscreen) {
  // Black lasts only through the wait; TypeText sets box_color as it opens the bubble.
  SetBoxColor(engine::Color{0, 0, 0, 1});
  StopRoutine(typing_);
  if (read_this) {
    action_text = std::move(text);
  } else if (!randomtext.empty()) {
    // The upper bound is exclusive, so the draw is a valid index; an empty list never gets here.
    const int drawn = engine().platform().random().Range(0, static_cast<int>(randomtext.size()));
    action_text = randomtext[static_cast<std::size_t>(drawn)];
  } else {
    action_text.clear();
  }
  // Kept in the fields, so the shorter overload reuses these times on later calls.
  text_time_on_screen = time_onscreen;
  time_before_appear = wait_before;
  StartTyping();
}

void ActionSpeachBubble::PlayActionText(std::string text, bool read_this) {
  // Only this overload heeds `ignore`; the longer one and ReadTrait play regardless.
  if (ignore) return;
  PlayActionText(std::move(text), read_this, time_before_appear, text_time_on_screen);
}

void ActionSpeachBubble::ReadTrait(std::string text, float wait_before, float time_onscreen) {
  StopRoutine(typing_);
  SetBoxColor(trait_color);
  // A trait read that interrupts another keeps the delay remembered first.
  if (!restore_delay_) text_delay_old = text_delay;
  // With no delay TypeText does not pause between characters, so the text appears whole once
  // wait_before is over.
  text_delay = 0;
  restore_delay_ = true;
  action_text = std::move(text);
  time_before_appear = wait_before;
  text_time_on_screen = time_onscreen;
  StartTyping();
}

void ActionSpeachBubble::SwapText(std::string text) {
  // Looked up here as well, so the call works before Awake has run.
  if (!bubble_animator) bubble_animator = GetComponent<engine::Animator>();
  SetShown("");
  SetState(1);
  action_text = std::move(text);
  SetShown(ColorPrintAll(action_text));
}

void ActionSpeachBubble::StopPrintingAndClear() {
  // The bubble's state is left as it is; closing it takes CloseTextBubble.
  StopAllRoutines();
  SetShown("");
}

void ActionSpeachBubble::ClearText() { SetShown(""); }

void ActionSpeachBubble::CloseTextBubble() { SetState(0); }

bool ActionSpeachBubble::IsOpen() const {
  const engine::Animator* animator = bubble_animator.get();
  return animator != nullptr && animator->GetInteger(kStateParameter) == 1;
}

std::string ActionSpeachBubble::ColorPrint(std::string_view character) const {
  if (character == "*") return ColorTag(engine::Color{0, 0, 0, 1});
  if (character == "[") return ColorTag(text_highlight);
  if (character == "]") return ColorTag(text_color);
  return std::string(character);
}

std::string ActionSpeachBubble::ColorPrintAll(std::string_view text) const {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
    // A character cut off at the end of the text is no problem: substr stops at the end, and the
    // step past it ends the loop.
    shown += ColorPrint(text.substr(at, length));
    at += length;
  }
  return shown;
}

void ActionSpeachBubble::StartTyping() { typing_ = StartRoutine(TypeText()); }

engine::Routine ActionSpeachBubble::TypeText() {
  // A bubble still open from an earlier text closes for the length of the wait.
  SetState(0);
  co_await engine::WaitForSeconds{time_before_appear};
  SetBoxColor(box_color);
  SetShown("");
  SetState(1);
  PlayDuelSound(engine(), AudioSourceType::EnemyText);
  // A copy: a new text may replace action_text only by stopping this routine first.
  const std::string text = action_text;
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
    shown += ColorPrint(std::string_view(text).substr(at, length));
    at += length;
    SetShown(shown);
    if (text_delay > 0) co_await engine::WaitForSecondsRealtime{text_delay};
  }
  if (end_printing_sound) {
    PlayDuelSound(engine(), AudioSourceType::TextDonePing);
    // The sound is asked for one text at a time, so the flag is cleared once it has played.
    end_printing_sound = false;
  }
  // Reached only when typing runs to its end; a stopped routine leaves the old delay for the next
  // one that finishes.
  if (restore_delay_) {
    text_delay = text_delay_old;
    restore_delay_ = false;
  }
}

void ActionSpeachBubble::SetState(int state) {
  if (engine::Animator* animator = bubble_animator.get()) {
    animator->SetInteger(kStateParameter, state);
  }
  if (engine::GameObject* shown = body.get()) shown->SetActive(state == 1);
}

void ActionSpeachBubble::SetBoxColor(engine::Color color) {
  if (engine::SpriteRenderer* box = box_render.get()) box->color = color;
}

void ActionSpeachBubble::SetShown(std::string text) {
  if (engine::UIText* display = textdisplay.get()) display->text = std::move(text);
}

}  // namespace corvane
