#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"

namespace corvane {

enum class FrameName : int { None = 0, Animation = 1, Action = 2, Locked = 3 };

// What LoadSkin needs of an action skin record: its normal, action and locked pictures.
template <class T>
concept ActionSkinSprites = requires(const T& skin) {
  { skin.original } -> std::convertible_to<std::string>;
  { skin.actionframe } -> std::convertible_to<std::string>;
  { skin.lockedframe } -> std::convertible_to<std::string>;
};

// The look of an action button's picture: a resting picture with an optional idle flip-book, an
// action picture and a locked picture.
class swapframes final : public engine::Component {
 public:
  static constexpr const char* kPressMeClip = "Button_PressMe_Animation";
  static constexpr const char* kPressedClip = "Button_Pressed_Animation";

  bool play_animation = false;
  float delay_loop = 0;
  std::string actionframe;
  std::string lockedframe;
  std::vector<std::string> anim;
  float frame_per_sec = 0;
  // When set, the clip player of this object is used in its place.
  engine::Ref<engine::ClipPlayer> call_to_action;

  std::string original;
  engine::Ref<engine::SpriteRenderer> sprite_render;
  int frame_count = 0;
  bool save_animation = false;

  void SetFrame(FrameName state);
  template <ActionSkinSprites Skin>
  void LoadSkin(const Skin& action_skin_data) {
    LoadSkinSprites(action_skin_data.original, action_skin_data.actionframe,
                    action_skin_data.lockedframe);
  }
  void LoadSkinSprites(std::string skin_original, std::string skin_actionframe,
                       std::string skin_lockedframe);
  // (Re)starts the flip-book; it runs while play_animation is set.
  void PlayAnimation();
  void PlayCallToAction();
  void StopCallToAction();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine FlipBook();
  void Show(const std::string& sprite);

  engine::RoutineHandle flip_book_;
};

}  // namespace corvane
