#pragma once

#include <vector>

#include "campaign/duel_decoration_content.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"

namespace corvane {

// Dresses the duel scene for the run: the landscape and the time of day of the chapter, or of the
// wanted when it has its own record, and an extra layer for the last wanteds of the game.
class WantedController;

class ChangingBackgroundController : public engine::Component {
 public:
  static constexpr const char* kIdleState = "BackgroundIdle";

  engine::Ref<engine::GameObject> background_holder;
  engine::Ref<WantedController> wanted_controller;
  std::vector<WantedType> special_background;
  engine::Ref<engine::Animator> day_night_anim;
  float normalizedTime = 0;
  engine::Ref<engine::SpriteRenderer> mountain_render;
  engine::Ref<engine::SpriteRenderer> desert_render;
  engine::Ref<engine::SpriteRenderer> cactus_render;
  engine::Ref<engine::SpriteRenderer> gradiant_color_render;
  engine::Ref<engine::SpriteRenderer> sun_render;
  engine::Ref<engine::SpriteRenderer> moon_render;
  std::vector<BackgroundConfig> background_list;

  void Awake() override;

  void SetBackgroundConfig();
  // The run's wanted's record, else the last record of its chapter, else the first record; null
  // when the list is empty.
  const BackgroundConfig* GetBackgroundConfigForCurrentChapter() const;
  void JumpToTime(const char* name, float nTime, float speed);

  // Where each time of day stands in the day-and-night animation.
  static float TimePosition(BackgroundTime time);
};

}  // namespace corvane
