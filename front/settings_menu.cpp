/*
 * Runs the map's settings panel, and the popups and button that lead to outside links. Enabling
 * the panel copies the stored sound settings into the toggles and attaches the button handlers;
 * disabling it detaches them. The credits page keeps its handlers in a second list, so it can open
 * and close while the panel's own buttons stay attached. A link that counts toward a stat raises
 * it before the page opens.
 */
#include "front/settings_menu.h"

#include "engine/engine.h"
#include "foundation/audio/audio_settings_controller.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/managers.h"

namespace corvane {

void RaiseLinkStat(engine::Engine& engine, StatType stat) {
  // Set to 1, not counted up, so further presses add nothing; it comes before EvaluateAll so the
  // rules see the new value.
  if (auto* stats = Find<StatTracker>(engine)) stats->SetMaxAndSave(stat, 1);
  if (auto* unlocks = Find<UnlockTrackerInterface>(engine)) unlocks->EvaluateAll();
}

void SettingsMenuController::Attach(std::vector<Attached>& list,
                                    const engine::Ref<CustomButton>& button, bool post_click,
                                    void (SettingsMenuController::*handler)()) {
  if (!button) return;
  CustomButtonClickEvent& event = post_click ? button->post_click_event : button->click_event;
  // The event holds a Ref, not a bare pointer, so a press that arrives after the panel is gone
  // does nothing.
  const engine::Ref<SettingsMenuController> self(this);
  const auto id = event.Add([self, handler](CustomButton&) {
    if (SettingsMenuController* live = self.get()) (live->*handler)();
  });
  list.push_back({button, &event, id});
}

void SettingsMenuController::DetachAll(std::vector<Attached>& list) {
  for (const Attached& attached : list) {
    // The event belongs to the button, so its pointer may be followed only while the button still
    // exists.
    if (attached.button) attached.event->Remove(attached.id);
  }
  list.clear();
}

void SettingsMenuController::OnEnable() {
  if (!anim) anim = GetComponent<engine::Animator>();
  const AudioSettings& audio = AudioSettingsController::GetSettings(engine());
  if (music_button) music_button->SetOn(audio.music);
  if (sfx_button) sfx_button->SetOn(audio.sfx);
  DetachAll(panel_handlers_);
  Attach(panel_handlers_, engine::Ref<CustomButton>(music_button.get()), true,
         &SettingsMenuController::OnclickMusic);
  Attach(panel_handlers_, engine::Ref<CustomButton>(sfx_button.get()), true,
         &SettingsMenuController::OnclickSFX);
  Attach(panel_handlers_, twitter_btn, false, &SettingsMenuController::OnclickTwitter);
  Attach(panel_handlers_, discord__btn, false, &SettingsMenuController::OnclickDiscord);
  Attach(panel_handlers_, exit_btn, false, &SettingsMenuController::OnclickExit);
  Attach(panel_handlers_, credit_btn, false, &SettingsMenuController::OnclickCredit);
  if (skip_tutorial_btn) skip_tutorial_btn->game_object().SetActive(false);
}

void SettingsMenuController::OnDisable() {
  DetachAll(panel_handlers_);
  DetachAll(credit_handlers_);
}

void SettingsMenuController::OnclickMusic() {
  // Whatever IsToggled() says when the event runs is saved, so the choice of post_click_event in
  // OnEnable matters here.
  if (music_button) AudioSettingsController::SetMusic(engine(), music_button->IsToggled());
}

void SettingsMenuController::OnclickSFX() {
  if (sfx_button) AudioSettingsController::SetSfx(engine(), sfx_button->IsToggled());
}

void SettingsMenuController::OnclickTwitter() {
  // The press itself earns the stat; nothing checks that the page opened or was followed.
  RaiseLinkStat(engine(), StatType::FollowOnTwitter);
  OpenMenuLink(engine(), links.follow_page);
}

void SettingsMenuController::OnclickDiscord() {
  RaiseLinkStat(engine(), StatType::JoinDiscord);
  OpenMenuLink(engine(), links.chat_invite);
}

void SettingsMenuController::OnclickCredit() {
  if (credits_screen) credits_screen->SetActive(true);
  // A second press on the credits button would otherwise attach both handlers twice and open the
  // site twice per press.
  DetachAll(credit_handlers_);
  Attach(credit_handlers_, parvex_btn, false, &SettingsMenuController::OnclickParvex);
  Attach(credit_handlers_, exit_credits_btn, false, &SettingsMenuController::OnclickExitCredit);
}

void SettingsMenuController::OnclickExitCredit() {
  if (credits_screen) credits_screen->SetActive(false);
  DetachAll(credit_handlers_);
}

void SettingsMenuController::OnclickParvex() { OpenMenuLink(engine(), links.maker_site); }

void SettingsMenuController::OnclickExit() { StartRoutine(ExitRoutine()); }

engine::Routine SettingsMenuController::ExitRoutine() {
  if (anim) anim->SetTrigger(kExitTrigger);
  // The panel stays active for this half second so the exit animation has time to play.
  co_await engine::WaitForSeconds{kExitSeconds};
  game_object().SetActive(false);
}

void RateUsPopup::OnEnable() {
  reported_ = false;
  OneButtonPopupController::OnEnable();
}

void RateUsPopup::PostConversion(bool clicked) {
  // The first outcome of a showing wins: after a press on the button has reported true, a later
  // close reports nothing.
  if (reported_) return;
  reported_ = true;
  if (auto* analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage("RateUsConversion", {{"rate_us_clicked", clicked}}, false);
  }
}

void RateUsPopup::OnClickTheOneButton(CustomButton& button) {
  // Presses during the exit animation must not open the store page again.
  if (exiting) return;
  OneButtonPopupController::OnClickTheOneButton(button);
  PostConversion(true);
  OpenMenuLink(engine(), links.own_store_page);
  StartExitRoutine();
}

void RateUsPopup::OnClickExit(CustomButton& button) {
  OneButtonPopupController::OnClickExit(button);
  PostConversion(false);
}

void JoinOurDiscordPopup::OnClickTheOneButton(CustomButton& button) {
  OneButtonPopupController::OnClickTheOneButton(button);
  OpenMenuLink(engine(), links.chat_invite);
}

void DiscordButton::OnClick() {
  CustomButton::OnClick();
  RaiseLinkStat(engine(), StatType::JoinDiscord);
  OpenMenuLink(engine(), links.chat_invite);
}

}  // namespace corvane
