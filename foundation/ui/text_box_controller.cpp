/*
 * Runs a tutorial dialog box from opening to its delayed destruction. Start locks input briefly,
 * marks the box active and listens to the full-screen button, unless SetDestroyTriggerButton has
 * already tied closing to another button. Either way the click reaches OnClick, which triggers the
 * exit animation and clears is_active for callers waiting on it. Two optional slots hold the
 * registrations, and OnDestroy releases both.
 */
#include "foundation/ui/text_box_controller.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

void TextBoxController::Start() {
  input_controller = Find<InputController>(engine());
  anim = GetComponent<engine::Animator>();
  is_active = true;
  if (input_controller) input_controller->LockInputFor(kOpenLockSeconds);
  // A box already tied to a button has hidden the screen button; it closes at that button only.
  if (all_screen_button && !trigger_listening_) screen_listening_ = Listen(*all_screen_button);
}

void TextBoxController::OnDestroy() {
  StopListening(screen_listening_);
  StopListening(trigger_listening_);
}

// The handler holds a weak reference, so a click that arrives after the box is gone does nothing.
// The returned pair is what StopListening needs to undo the registration.
TextBoxController::Listening TextBoxController::Listen(CustomButton& button) {
  const engine::Ref<TextBoxController> self(this);
  const CustomButtonClickEvent::Id id = button.click_event.Add([self](CustomButton& clicked) {
    if (self) self->OnClick(clicked);
  });
  return {engine::Ref<CustomButton>(button), id};
}

// The button may go before the box does; removal is skipped then, but the slot is emptied either
// way, so a second call does nothing.
void TextBoxController::StopListening(std::optional<Listening>& listening) {
  if (listening && listening->button) listening->button->click_event.Remove(listening->id);
  listening.reset();
}

// Works before or after Start: earlier, the filled trigger slot makes Start skip the screen
// button; later, the screen registration is dropped here. Tying a second button releases the
// first.
void TextBoxController::SetDestroyTriggerButton(CustomButton& button) {
  StopListening(screen_listening_);
  if (all_screen_button) all_screen_button->game_object().SetActive(false);
  StopListening(trigger_listening_);
  trigger_listening_ = Listen(button);
}

void TextBoxController::OnClick(CustomButton& button) {
  (void)button;
  if (anim) anim->SetTrigger(kExitTrigger);
  // Waiting callers can go on at once, while the object stays 0.25 seconds longer for the exit
  // animation.
  is_active = false;
  if (should_destory) engine().Destroy(game_object(), kDestroyDelaySeconds);
}

void TextBoxController::SetText(const std::string& txt) {
  if (text_box) text_box->text = txt;
}

const std::string& TextBoxController::FaceSprite(DialogSprite mugshot, const char*& field) const {
  switch (mugshot) {
    case DialogSprite::sad:
      field = "cry_sprite";
      return cry_sprite;
    case DialogSprite::TutorialBoss:
      field = "tutorial_boss_sprite";
      return tutorial_boss_sprite;
    case DialogSprite::star_Eyes:
      field = "star_eyes_cute";
      return star_eyes_cute;
    case DialogSprite::Cute:
      field = "cute_spite";
      return cute_spite;
    case DialogSprite::Sus:
      field = "sus_sprite";
      return sus_sprite;
    case DialogSprite::Confused:
      field = "confused_sprite";
      return confused_sprite;
    case DialogSprite::shocked:
      field = "shocked_sprite";
      return shocked_sprite;
    case DialogSprite::happy:
      break;
  }
  field = "happy_sprite";
  return happy_sprite;
}

void TextBoxController::SetSprite(DialogSprite mugshot) {
  const char* field = nullptr;
  // `field` receives the name of the member behind the face, so the log can tell which one is
  // unset.
  const std::string& face = FaceSprite(mugshot, field);
  std::string shown = face;
  if (shown.empty()) {
    engine::Log::Error("TextBoxController \"" + name() + "\": the face " + field + " is not set");
    shown = kMissingSprite;
  }
  if (mugshot_sprite) mugshot_sprite->sprite = shown;
}

void TextBoxController::SetPosition(float y_pos) {
  engine::GameObject& box = holder ? *holder : game_object();
  box.set_world_position({0, y_pos, 0});
}

void TextBoxController::DarkScreen(bool onoff) {
  if (dark_screen) dark_screen->SetActive(onoff);
}

engine::RoutineHandle TextBoxController::Highlight(engine::Vec3 pos, engine::Vec3 scale,
                                                   bool text_less) {
  if (text_less && holder) holder->SetActive(false);
  return StartRoutine(ShowHighlight(pos, scale));
}

engine::Routine TextBoxController::ShowHighlight(engine::Vec3 pos, engine::Vec3 scale) {
  co_await engine::WaitForSeconds{kHighlightDelaySeconds};
  // Tested after the wait, since the object can go away during the half second.
  if (!highlight_obj) co_return;
  highlight_obj->SetActive(true);
  highlight_obj->set_world_position(pos);
  highlight_obj->transform().scale = scale;
}

}  // namespace corvane
