/*
 * Presents one wanted level with a booster choice and hands both to the play button. Enabling
 * finds the collaborators, attaches the button handlers, picks a random owned booster and switches
 * the music; ShowPopup then fills in the texts and passes that pick on, and disabling undoes
 * handlers and music. OnClickBooster serves both the random pick and real clicks, keeping at most
 * one booster selected. Leaving runs a timed routine that ends by deactivating the object.
 */
#include "front/level_popup.h"

#include <array>

#include "engine/engine.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"
#include "front/menu_types.h"

namespace corvane {

// ---- LevelPopupController ----

void LevelPopupController::OnEnable() {
  if (!speach_bubble) {
    if (engine::GameObject* speaker = engine().Find(kSpeakerObject)) {
      speach_bubble = speaker->GetComponent<ActionSpeachBubble>();
    }
  }
  if (!anim) anim = GetComponent<engine::Animator>();
  // Found before the booster pick and the theme change below, which both play through it.
  if (!audio_controller) audio_controller = Find<AudioController>(engine());
  open_booster_selection = false;
  const engine::Ref<LevelPopupController> self(this);
  if (exit_button) {
    listeners_.push_back({exit_button, exit_button->click_event.Add([self](CustomButton&) {
                            if (self) self->OnExitClick();
                          })});
  }
  PickAvailableBooster();
  for (const auto* booster : {&booster1_button, &booster2_button, &booster3_button}) {
    if (!*booster) continue;
    // Each handler keeps its own button, since the event passes only the base type and
    // OnClickBooster needs the booster.
    const engine::Ref<BoosterSelectionButton> button = *booster;
    listeners_.push_back({engine::Ref<CustomButton>(button.get()),
                          button->click_event.Add([self, button](CustomButton&) {
                            if (self && button) self->OnClickBooster(*button);
                          })});
  }
  ChangeTheme(kLevelPopupTheme);
}

void LevelPopupController::OnDisable() {
  ChangeTheme(kMapTheme);
  for (const Listener& listener : listeners_) {
    if (listener.button) listener.button->click_event.Remove(listener.id);
  }
  // OnEnable adds a fresh set each time. A leftover booster handler would make one click count
  // twice, selecting the booster and switching it off again.
  listeners_.clear();
}

void LevelPopupController::ChangeTheme(const char* theme) {
  if (audio_controller) audio_controller->ChangeTheme(audio_controller->GetSceneThemeByName(theme), 0);
}

void LevelPopupController::ShowPopup(const std::string& wanted_number, WantedType wanted_type,
                                     const std::string& text,
                                     const std::string& presented_boss_sprite, bool is_hard,
                                     const std::string& duel_number) {
  level_text = text;
  if (number) number->text = wanted_number;
  if (presented_boss_renderer) presented_boss_renderer->sprite = presented_boss_sprite;
  if (play_button) {
    play_button->SetSelectedWanted(wanted_type);
    // Only this showing's pick goes to the play button (None when nothing is owned now), never
    // one left from an earlier showing.
    play_button->SetSelectedBooster(currently_selected_booster_type);
  }
  if (anim) anim->SetBool(kShowParameter, true);
  StartRoutine(WantedSpeach(level_text));
  if (hardlevel) hardlevel->SetActive(is_hard);
  if (duel_counter) duel_counter->text = duel_number;
}

// `text` is taken by value so that the routine owns it across the wait; a reference could outlive
// the caller's string.
engine::Routine LevelPopupController::WantedSpeach(std::string text) {
  co_await engine::WaitForSeconds{0.01};
  if (ActionSpeachBubble* bubble = speach_bubble.get()) {
    bubble->StopPrintingAndClear();
    bubble->end_printing_sound = true;
    bubble->PlayActionText(std::move(text), true, 0.5f, 10.0f);
  }
}

void LevelPopupController::PickAvailableBooster() {
  currently_selected_booster_type = BoosterType::None;
  is_any_booster_selected = false;
  if (play_button) play_button->SetSelectedBooster(BoosterType::None);
  std::vector<BoosterSelectionButton*> owned;
  for (const auto* booster : {&booster1_button, &booster2_button, &booster3_button}) {
    BoosterSelectionButton* button = booster->get();
    if (button == nullptr) continue;
    button->GetBoosterCountAndSetText();
    // Buttons are unselected before the pick; one still selected would take the switch-off path in
    // SetSelectedBooster when picked.
    button->SetSelected(false);
    if (button->IsBoosterAvailable()) owned.push_back(button);
  }
  if (booster_info) booster_info->text.clear();
  if (owned.empty()) return;
  // The result indexes `owned`, so the empty case must have returned above; with two owned it has
  // to be 0 or 1.
  const int pick = engine().platform().random().Range(0, static_cast<int>(owned.size()));
  OnClickBooster(*owned[static_cast<std::size_t>(pick)]);
}

// Has three outcomes: selecting a selected button switches it off and clears the choice;
// deselecting touches that button alone; selecting an unselected one records its type, or None if
// the button refuses.
void LevelPopupController::SetSelectedBooster(BoosterSelectionButton& button, bool selected) {
  if (button.IsSelected() && selected) {
    button.SetSelected(false);
    currently_selected_booster_type = BoosterType::None;
    PlayUiSound(audio_controller, AudioSourceType::MenuBoosterSelection);
    if (play_button) play_button->SetSelectedBooster(BoosterType::None);
    is_any_booster_selected = false;
    return;
  }
  const bool ok = button.SetSelected(selected);
  if (!selected) return;
  const BoosterType chosen = ok ? button.GetType() : BoosterType::None;
  currently_selected_booster_type = chosen;
  if (play_button) play_button->SetSelectedBooster(chosen);
  is_any_booster_selected = chosen != BoosterType::None;
}

// The clicked button goes first and the others are then deselected, which leaves the recorded
// choice alone. With booster 1 selected, clicking 2 records the type of 2 and then unselects 1 and
// 3. If 2 refuses, 1 is unselected all the same and nothing stays chosen.
void LevelPopupController::OnClickBooster(BoosterSelectionButton& button) {
  SetSelectedBooster(button, true);
  for (const auto* booster : {&booster1_button, &booster2_button, &booster3_button}) {
    if (*booster && booster->get() != &button) SetSelectedBooster(**booster, false);
  }
  if (is_any_booster_selected) {
    PlayUiSound(audio_controller, AudioSourceType::MenuBoosterSelection);
    if (booster_info) booster_info->text = BoosterText(currently_selected_booster_type);
  } else {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    if (booster_info) booster_info->text.clear();
  }
}

std::string LevelPopupController::BoosterText(BoosterType type) {
  switch (type) {
    case BoosterType::EmergencyReload:
      return "BLOCK and LOAD at the same time!";
    case BoosterType::QuickDraw:
      return "SHOOT without spending bullets";
    case BoosterType::FullClip:
      return "Instantly LOAD 3 bullets";
    case BoosterType::MedKit:
      return "Use to HEAL 1 Hp";
    case BoosterType::Deflect:
      return "Use in the correct timing to DEFLECT back an enemy's shot";
    default:
      return "";
  }
}

void LevelPopupController::OnExitClick() {
  // Ignores further clicks during the closing wait, so that two leave routines do not overlap.
  if (exiting) return;
  StartRoutine(StartLeaveScreen());
}

engine::Routine LevelPopupController::StartLeaveScreen() {
  exiting = true;
  if (anim) {
    anim->SetBool(kBoosterParameter, false);
    anim->SetBool(kShowParameter, false);
  }
  if (ActionSpeachBubble* bubble = speach_bubble.get()) bubble->StopPrintingAndClear();
  co_await engine::WaitForSeconds{kLeaveSeconds};
  // Cleared before the object is deactivated, so the popup can be closed again at its next
  // showing.
  exiting = false;
  game_object().SetActive(false);
}

}  // namespace corvane
