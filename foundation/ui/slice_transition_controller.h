#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"

namespace corvane {

// The slice wipe: a reveal when a scene opens (and when a menu screen changes) and a cover before
// a scene is left, each with a short input lock and a sound. It also shows the run's stage counter
// on the wipe. Callers load the next scene themselves once the cover has played.
class SliceTransitionController : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SliceTransitionController";
  static constexpr const char* kRevealClip = "SliceTransition_anim";
  static constexpr const char* kCoverClip = "Intro_SliceTransition_anim";
  static constexpr const char* kGameCoverClip = "Intro_Game_SliceTransition_anim";
  // The wanted whose runs never show the stage counter.
  static constexpr const char* kTutorialThreeWanted = "TutorialThree";
  static constexpr const char* kMissingSprite = "missing";
  static constexpr float kRevealLockSeconds = 0.3f;
  static constexpr float kCoverLockSeconds = 0.06f;

  // Scene data.
  engine::Ref<engine::GameObject> holder;  // turned before each wipe
  engine::Ref<engine::GameObject> transition_mask;
  float start_delay = 0;
  float end_delay = 0;
  bool active_duel_counter = false;
  engine::Color bossfight_color;
  engine::Color basic_color;
  engine::Ref<engine::GameObject> boss_sprite_obj;
  engine::Ref<engine::GameObject> merchant_sprite_obj;
  engine::Ref<engine::SpriteRenderer> current_stage;
  engine::Ref<engine::SpriteRenderer> max_stage;
  engine::Ref<engine::SpriteRenderer> count_obj;
  // Element k-1 shows the number k.
  std::vector<std::string> numbers;

  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<InputController> input_controller;
  engine::Ref<AudioController> audio_controller;

  // True until the first opening reveal has started, so that reveal is silent.
  bool new_scene = true;
  // Whether the next opening reveal locks input: shared by the engine's transitions, and set again
  // by every opening reveal.
  struct SharedState {
    bool should_lock_input = true;
  };
  static bool ShouldLockInput(engine::Engine& engine);

  engine::RoutineHandle PlayTransition(bool lock_input);
  engine::RoutineHandle PlayIntoTransition(bool lock_input);
  void PlayIntoTransitionGame();
  void ShowMask(bool on, bool isEnteringMerchant);
  static void SetShouldLockInput(engine::Engine& engine, bool should_lock);

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Reveal();
  engine::Routine Cover(bool lock_input);
  void LockInput(float seconds);
  void TurnHolder();
  void PlayClip(const char* clip);
  std::string NumberSprite(int number);
  void Colour(engine::Color color);

  bool reported_missing_number_ = false;
};

}  // namespace corvane
