/*
 * SDL events become the engine's input state in two stages. HandleEvent folds each event into
 * gathered state, and Poll hands that over once a frame and clears what belongs to a single frame,
 * while held buttons and keys carry on. Mouse buttons wait in a queue per button because Poll
 * releases one change at a time. The Push functions run the other way: they put made-up events on
 * SDL's queue, which count only once they come back through HandleEvent.
 */
#include "engine/sdl/sdl_input.h"

#include <algorithm>
#include <cstring>

namespace engine::sdl {

int SdlInput::KeyCode(SDL_Keycode key) {
  // Printable keys and the few control keys share their character codes with the engine's.
  if (key >= 0 && key < 128) return key;
  switch (key) {
    case SDLK_UP:
      return key::Up;
    case SDLK_DOWN:
      return key::Down;
    case SDLK_RIGHT:
      return key::Right;
    case SDLK_LEFT:
      return key::Left;
    case SDLK_INSERT:
      return 277;
    case SDLK_HOME:
      return key::Home;
    case SDLK_END:
      return 279;
    case SDLK_PAGEUP:
      return 280;
    case SDLK_PAGEDOWN:
      return 281;
    case SDLK_KP_ENTER:
      return key::Return;
    default:
      break;
  }
  // SDL numbers F1 to F12 consecutively, so the offset carries over: F1 gives 282 and F12 gives
  // 293.
  if (key >= SDLK_F1 && key <= SDLK_F12) return 282 + (key - SDLK_F1);
  return -1;
}

int SdlInput::ButtonIndex(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void SdlInput::HandleEvent(const SDL_Event& event, const Letterbox& letterbox) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      mouse_position_ = letterbox.WindowToScreen(
          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The button event carries its own position, so a click lands in the right place even when
      // no motion event came before it.
      mouse_position_ = letterbox.WindowToScreen(
          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      Press(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(KeyCode(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      text_ += event.text.text;
      break;
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
      break;
    default:
      break;
  }
}

void SdlInput::Press(int button, bool pressed) {
  if (button < 0) return;
  std::deque<bool>& pending = pending_[button];
  // Compares with the state after all queued changes, not with what the engine last saw. Dropping
  // repeats this way keeps the queue strictly alternating between press and release.
  const bool latest = pending.empty() ? held_[button] : pending.back();
  if (pressed == latest) return;
  // With six changes queued and the last a release, a new press removes that release instead of
  // being added. Five remain, ending in a press, so the final state is still right.
  if (pending.size() >= kMaxPendingChanges) {
    pending.pop_back();
  } else {
    pending.push_back(pressed);
  }
}

void SdlInput::Key(int code, bool pressed, bool repeat) {
  if (code < 0) return;
  const auto held = std::find(keys_held_.begin(), keys_held_.end(), code);
  if (pressed) {
    // Auto-repeat is not a new press.
    if (repeat || held != keys_held_.end()) return;
    keys_down_.push_back(code);
    keys_held_.push_back(code);
  } else if (held != keys_held_.end()) {
    // Only the held list changes here; the press stays in keys_down_ until the next Poll, so a
    // quick tap is not lost.
    keys_held_.erase(held);
  }
}

void SdlInput::Poll(InputState& state) {
  state.mouse_position = mouse_position_;
  for (int i = 0; i < InputState::kMouseButtons; ++i) {
    state.mouse_down[i] = false;
    state.mouse_up[i] = false;
    // For a click queued as press, release, the first Poll sets mouse_down and held, and the
    // second sets mouse_up and clears held.
    if (!pending_[i].empty()) {
      held_[i] = pending_[i].front();
      pending_[i].pop_front();
      (held_[i] ? state.mouse_down[i] : state.mouse_up[i]) = true;
    }
    state.mouse_held[i] = held_[i];
  }
  state.keys_down = std::move(keys_down_);
  // A moved-from vector is valid but its contents are unspecified, so it is cleared before new
  // presses are gathered.
  keys_down_.clear();
  // A key pressed and released between two frames is down in this one without being held.
  state.keys_held = keys_held_;
  state.text_entered = std::move(text_);
  text_.clear();
}

namespace {

bool Push(SDL_Event& event) {
  // SDL_PushEvent gives 1 when queued, 0 when an event filter drops the event and a negative
  // number on error, so only 1 counts as success.
  return SDL_PushEvent(&event) == 1;
}

}  // namespace

bool PushMouseButton(bool pressed, Vec2 window_position, Uint8 sdl_button) {
  SDL_Event event{};
  event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = sdl_button;
  event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = static_cast<Sint32>(window_position.x);
  event.button.y = static_cast<Sint32>(window_position.y);
  return Push(event);
}

bool PushMouseMotion(Vec2 window_position) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = static_cast<Sint32>(window_position.x);
  event.motion.y = static_cast<Sint32>(window_position.y);
  return Push(event);
}

bool PushKey(bool pressed, SDL_Keycode key) {
  SDL_Event event{};
  event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return Push(event);
}

bool PushText(const std::string& text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event holds a fixed array, so longer text is cut, leaving one byte for the terminator that
  // HandleEvent needs when it appends the text.
  const std::size_t length = std::min(text.size(), sizeof(event.text.text) - 1);
  std::memcpy(event.text.text, text.data(), length);
  event.text.text[length] = '\0';
  return Push(event);
}

bool PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return Push(event);
}

}  // namespace engine::sdl
