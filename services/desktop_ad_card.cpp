/*
 * Builds and runs a modal card that can be closed only after a countdown. Show assembles the
 * object and its children, stamps the start time and lays everything out once; Start then takes
 * the input lock, if it is free. Each Update derives the time left from that stamp, refreshes the
 * text, reveals the button at zero and from then on watches for a click or key. Close releases the
 * lock, destroys the card and runs the callback, while OnDestroy releases the lock if the card
 * goes away by another route.
 */
#include "services/desktop_ad_card.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/sorting_layers.h"

namespace corvane {
namespace {

// Above anything the game draws in its top layer.
constexpr int kOrder = 30000;
// In world units, and used both to draw the button and to test clicks, so the visible area and the
// clickable one stay the same.
constexpr engine::Vec2 kCloseButtonSize{4.0f, 1.6f};

// `font_size` in world units, as every text of the game.
engine::UIText& AddText(engine::Engine& engine, engine::GameObject& parent, const char* name,
                        float font_size) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  auto& text = object.AddComponent<engine::UIText>();
  text.font_size = font_size;
  text.alignment = engine::TextAlignment::Center;
  text.size = {9, 1.2f};
  text.color = {1, 1, 1, 1};
  return text;
}

}  // namespace

DesktopAdCard& DesktopAdCard::Show(engine::Engine& engine, const std::string& title,
                                   double countdown_seconds, std::function<void()> closed) {
  engine::GameObject& object = engine.CreateObject(std::string(kObjectName));
  engine.DontDestroyOnLoad(object);
  auto& look = object.AddComponent<engine::SpriteRenderer>();
  look.sprite = kCardSprite;
  look.sorting_layer = kHighlightLayer;
  look.sorting_order = kOrder;
  auto& card = object.AddComponent<DesktopAdCard>();
  card.title_text_ = title;
  // A negative countdown counts as 0, which makes the card closable on its first Update.
  card.countdown_seconds_ = countdown_seconds < 0 ? 0 : countdown_seconds;
  card.shown_at_ = engine.time().unscaled_time();
  card.closed_callback_ = std::move(closed);

  engine::UIText& title_text = AddText(engine, object, "DesktopAdTitle", 0.7f);
  title_text.text = title;
  card.title_ = &title_text.game_object();
  engine::UIText& countdown = AddText(engine, object, "DesktopAdCountdown", 0.8f);
  card.countdown_ = &countdown.game_object();
  engine::GameObject& button = engine.CreateObject(kCloseButtonName, &object);
  auto& button_look = button.AddComponent<engine::SpriteRenderer>();
  button_look.sprite = kCloseSprite;
  button_look.sorting_layer = kHighlightLayer;
  button_look.sorting_order = kOrder + 1;
  button_look.size = kCloseButtonSize;
  // The label is a child of the button, so switching the button off and on takes the label with
  // it.
  AddText(engine, button, "DesktopAdCloseLabel", 0.7f).text = "Close";
  button.SetActive(false);
  card.close_button_ = &button;
  // Layout goes through the sprite component and the three child refs, so it has to come after all
  // of them are set.
  card.Layout();
  return card;
}

double DesktopAdCard::seconds_left() const {
  const double left = countdown_seconds_ - (engine().time().unscaled_time() - shown_at_);
  return left > 0 ? left : 0;
}

void DesktopAdCard::Start() {
  // The lock is taken only when nobody holds it, and `locked_input_` remembers that. Without the
  // flag the card would later release a lock that belongs to someone else.
  if (InputController* input = Find<InputController>(engine()); input && !input->input_lock) {
    input->Lock();
    locked_input_ = true;
  }
}

// Fills the camera's view, wherever the camera is.
void DesktopAdCard::Layout() {
  engine::Vec2 center{0, 0};
  // Used when there is no main camera. With a height of 22, `top` is 11, which puts the title at y
  // 3.85 and the button at y -4.95, relative to the card's center.
  engine::Vec2 size{12, 22};
  if (const engine::Camera* camera = engine::Camera::main(engine())) {
    const engine::Bounds2D view = camera->ViewBounds();
    center = view.center();
    size = view.size();
  }
  game_object().transform().position = {center.x, center.y, 0};
  // The extra 2% lets the card reach slightly past the edges of the view: 12 by 22 becomes 12.24
  // by 22.44.
  if (auto* look = GetComponent<engine::SpriteRenderer>()) look->size = size * 1.02f;
  const float top = size.y * 0.5f;
  if (engine::GameObject* title = title_.get()) {
    title->transform().position = {0, top * 0.35f, 0};
  }
  if (engine::GameObject* countdown = countdown_.get()) {
    countdown->transform().position = {0, 0, 0};
  }
  if (engine::GameObject* button = close_button_.get()) {
    button->transform().position = {0, -top * 0.45f, 0};
  }
}

bool DesktopAdCard::ClickHitsCloseButton() const {
  const engine::GameObject* button = close_button_.get();
  const engine::Camera* camera = engine::Camera::main(engine());
  if (button == nullptr || camera == nullptr) return false;
  const engine::InputState& input = engine().input();
  engine::Vec2 screen;
  bool pressed = false;
  if (input.mouse_down[0]) {
    screen = input.mouse_position;
    pressed = true;
  }
  // A touch that began this frame replaces the mouse position, and with several such touches the
  // last one in the list is tested.
  for (const engine::Touch& touch : input.touches) {
    if (touch.phase == engine::TouchPhase::Began) {
      screen = touch.position;
      pressed = true;
    }
  }
  if (!pressed) return false;
  const engine::Vec2 world = camera->ScreenToWorld(screen);
  const engine::Vec2 middle = button->world_position().xy();
  // Half the size to each side of the middle: a click counts up to 2.0 units away in x and 0.8 in
  // y, edges included.
  return std::abs(world.x - middle.x) <= kCloseButtonSize.x * 0.5f &&
         std::abs(world.y - middle.y) <= kCloseButtonSize.y * 0.5f;
}

void DesktopAdCard::Update() {
  if (closed_) return;
  const double left = seconds_left();
  if (engine::GameObject* countdown = countdown_.get()) {
    if (auto* text = countdown->GetComponent<engine::UIText>()) {
      // Rounded up, so 2.1 seconds left reads 3 and the text never shows 0; at zero it is emptied.
      text->text = left > 0 ? "Closes in " + std::to_string(static_cast<int>(std::ceil(left)))
                            : std::string();
    }
  }
  if (!closable_ && left <= 0) {
    closable_ = true;
    if (engine::GameObject* button = close_button_.get()) button->SetActive(true);
  }
  if (!closable_) return;
  const engine::InputState& input = engine().input();
  if (ClickHitsCloseButton() || input.KeyDown(engine::key::Escape) ||
      input.KeyDown(engine::key::Return) || input.KeyDown(engine::key::Space)) {
    Close();
  }
}

void DesktopAdCard::Close() {
  if (!closable_ || closed_) return;
  // Set before anything else happens, so a second Close, even one made from the callback, returns
  // at once.
  closed_ = true;
  if (locked_input_) {
    if (InputController* input = Find<InputController>(engine())) input->Unlock();
    // Cleared so that OnDestroy does not unlock a second time.
    locked_input_ = false;
  }
  engine().Destroy(game_object());
  // Moved into a local and called last, when the lock is released and the card no longer needs its
  // own state.
  if (auto callback = std::move(closed_callback_)) callback();
}

void DesktopAdCard::OnDestroy() {
  // Reached with the flag still set only if the card is destroyed without Close, for example with
  // its engine; the closed callback is not run then.
  if (locked_input_) {
    if (InputController* input = Find<InputController>(engine())) input->Unlock();
  }
}

}  // namespace corvane
