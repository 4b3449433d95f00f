/*
 * Plays the clips that cover and reveal the screen, with their sounds and input locks, and fills
 * in the stage display on the mask. Enabling the object in a new scene starts Reveal through
 * PlayTransition; PlayIntoTransition starts Cover, and PlayIntoTransitionGame plays its clip at
 * once without a lock. Whether the next reveal locks input is kept in the engine's session, so it
 * can be set without a controller at hand. ShowMask works apart from the clips and reads its
 * numbers from the current run.
 */
#include "foundation/ui/slice_transition_controller.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_up_flag.h"

namespace corvane {

void SliceTransitionController::Awake() {
  anim = GetComponent<engine::ClipPlayer>();
  input_controller = Find<InputController>(engine());
  audio_controller = Find<AudioController>(engine());
}

bool SliceTransitionController::ShouldLockInput(engine::Engine& engine) {
  return engine.Session<SharedState>().should_lock_input;
}

void SliceTransitionController::SetShouldLockInput(engine::Engine& engine, bool should_lock) {
  engine.Session<SharedState>().should_lock_input = should_lock;
}

void SliceTransitionController::OnEnable() {
  if (new_scene) {
    // The wish is read before it is set back to true, so a false set beforehand counts for one
    // reveal only.
    PlayTransition(ShouldLockInput(engine()));
    SetShouldLockInput(engine(), true);
  }
  if (active_duel_counter) ShowMask(true, false);
}

void SliceTransitionController::LockInput(float seconds) {
  // The map's start-up sequence holds the lock itself while it runs.
  if (engine().Session<MapStartUpFlag>().in_map_init_animation || !input_controller) return;
  input_controller->LockInputFor(seconds);
}

void SliceTransitionController::TurnHolder() {
  if (!holder) return;
  holder->transform().rotation_z += engine().platform().random().Range(0.0f, 360.0f);
}

void SliceTransitionController::PlayClip(const char* clip) {
  if (anim) anim->Play(clip);
}

engine::RoutineHandle SliceTransitionController::PlayTransition(bool lock_input) {
  // Locks at the call, so the lock time also runs during the start delay in Reveal.
  if (lock_input) LockInput(kRevealLockSeconds);
  // Reveal clears new_scene only after its first wait, so the reveal that opens a scene makes no
  // sound here.
  if (!new_scene) PlayUiSound(audio_controller, AudioSourceType::TransitionOut);
  return StartRoutine(Reveal());
}

engine::Routine SliceTransitionController::Reveal() {
  co_await engine::WaitForSeconds{start_delay + 0.05};
  TurnHolder();
  PlayClip(kRevealClip);
  new_scene = false;
  // Keeps the routine behind the returned handle running for 0.55 seconds after the clip starts.
  co_await engine::WaitForSeconds{0.55};
}

engine::RoutineHandle SliceTransitionController::PlayIntoTransition(bool lock_input) {
  return StartRoutine(Cover(lock_input));
}

engine::Routine SliceTransitionController::Cover(bool lock_input) {
  co_await engine::WaitForSeconds{end_delay + 0.05};
  // Locks after the end delay, so the lock time counts from the start of the cover.
  if (lock_input) LockInput(kCoverLockSeconds);
  PlayUiSound(audio_controller, AudioSourceType::TransitionIn);
  TurnHolder();
  PlayClip(kCoverClip);
}

void SliceTransitionController::PlayIntoTransitionGame() {
  TurnHolder();
  PlayUiSound(audio_controller, AudioSourceType::TransitionIn);
  PlayClip(kGameCoverClip);
}

std::string SliceTransitionController::NumberSprite(int number) {
  // Numbers start at 1, so 1 takes numbers[0]. For 0 the cast wraps to a huge index, but number >=
  // 1 fails first.
  const std::size_t index = static_cast<std::size_t>(number - 1);
  if (number >= 1 && index < numbers.size()) return numbers[index];
  // Logged once per controller, however many numbers are missing.
  if (!reported_missing_number_) {
    reported_missing_number_ = true;
    engine::Log::Error("SliceTransitionController \"" + name() + "\": numbers has no sprite for " +
                       std::to_string(number) + " (it holds " + std::to_string(numbers.size()) +
                       ")");
  }
  return kMissingSprite;
}

void SliceTransitionController::Colour(engine::Color color) {
  for (const auto* display : {&count_obj, &current_stage, &max_stage}) {
    if (*display) (*display)->color = color;
  }
}

void SliceTransitionController::ShowMask(bool on, bool isEnteringMerchant) {
  if (!transition_mask) return;
  const auto set_active = [](const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
  };
  const auto show_number = [this](const engine::Ref<engine::SpriteRenderer>& display, int n) {
    if (display) display->sprite = NumberSprite(n);
  };
  // Undoes what an earlier call may have left, such as the counter hidden for the merchant.
  if (count_obj) count_obj->game_object().SetActive(true);
  set_active(boss_sprite_obj, false);
  set_active(merchant_sprite_obj, false);
  Colour(basic_color);

  const WantedControllerInterface* const run = Find<WantedControllerInterface>(engine());
  // Without a run the mask itself stays as it was, shown or hidden.
  if (run == nullptr) return;
  const bool show = on && run->GetWantedType() != kTutorialThreeWanted;
  const int encounters = run->GetOnlyEnemiesCount();
  // A boss battle wins over the merchant. With 7 encounters it shows 7 of 7, while an ordinary
  // stage 3 shows 3 of 7.
  if (run->IsBossBattle()) {
    set_active(boss_sprite_obj, true);
    Colour(bossfight_color);
    show_number(current_stage, encounters);
  } else if (isEnteringMerchant || engine().active_scene() == kGameShopScene) {
    set_active(merchant_sprite_obj, true);
    set_active(boss_sprite_obj, false);
    // The merchant has no stage count, so this branch returns before any number is looked up.
    if (count_obj) count_obj->game_object().SetActive(false);
    transition_mask->SetActive(show);
    return;
  } else {
    show_number(current_stage, run->GetStage());
  }
  show_number(max_stage, encounters);
  transition_mask->SetActive(show);
}

}  // namespace corvane
