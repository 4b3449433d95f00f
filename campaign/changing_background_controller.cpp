/*
 * Chooses a background record for the current run and applies its sprites, sky colour and time of
 * day to the scene. Awake finds the run controller first, since the choice depends on its wanted
 * and chapter, and then calls SetBackgroundConfig. References that are not set are skipped, so a
 * scene may lack some of the layers.
 */
#include "campaign/changing_background_controller.h"

#include <algorithm>

#include "campaign/wanted_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

void ChangingBackgroundController::Awake() {
  wanted_controller = Find<WantedController>(engine());
  SetBackgroundConfig();
}

// Positions are fractions of the animation, which passes midday at 0, sunset at 0.35, midnight at
// 0.55 and sunrise at 0.8. Any other value counts as midday.
float ChangingBackgroundController::TimePosition(BackgroundTime time) {
  switch (time) {
    case BackgroundTime::MidDay:
      return 0.0f;
    case BackgroundTime::MidNight:
      return 0.55f;
    case BackgroundTime::SunRise:
      return 0.8f;
    case BackgroundTime::SunSet:
      return 0.35f;
  }
  return 0.0f;
}

const BackgroundConfig* ChangingBackgroundController::GetBackgroundConfigForCurrentChapter() const {
  if (background_list.empty()) return nullptr;
  const WantedController* run = wanted_controller.get();
  const WantedType wanted = run != nullptr ? run->GetWantedTypeValue() : WantedType::None;
  const ChapterType chapter = run != nullptr ? run->GetChapterTypeValue() : ChapterType::None;
  const BackgroundConfig* chosen = &background_list.front();
  // A wanted match ends the search at once, while a chapter match is only remembered and may be
  // overwritten. With records for Banjo, Aliens and Aliens and no wanted match, an Aliens run gets
  // the third.
  for (const BackgroundConfig& config : background_list) {
    if (wanted != WantedType::None && config.wanted_type == wanted) return &config;
    if (chapter != ChapterType::None && config.chapter == chapter) chosen = &config;
  }
  return chosen;
}

void ChangingBackgroundController::SetBackgroundConfig() {
  const WantedController* run = wanted_controller.get();
  const WantedType wanted = run != nullptr ? run->GetWantedTypeValue() : WantedType::None;
  const bool special = std::find(special_background.begin(), special_background.end(), wanted) !=
                       special_background.end();
  // Done before the record is looked up, so the special layer is right even when the background
  // list is empty.
  if (engine::GameObject* holder = background_holder.get()) holder->SetActive(special);

  const BackgroundConfig* config = GetBackgroundConfigForCurrentChapter();
  if (config == nullptr) {
    engine::Log::Error("The duel has no background records; it shows a plain backdrop");
    return;
  }
  const auto apply = [](const engine::Ref<engine::SpriteRenderer>& render,
                        const std::string& sprite) {
    if (engine::SpriteRenderer* target = render.get()) target->sprite = sprite;
  };
  apply(mountain_render, config->mountain_sprite);
  apply(desert_render, config->desert_sprite);
  apply(cactus_render, config->cactus_sprite);
  apply(sun_render, config->sun_sprite);
  apply(moon_render, config->moon_sprite);
  if (engine::SpriteRenderer* gradient = gradiant_color_render.get()) {
    gradient->color = config->gradiant_color;
  }
  normalizedTime = TimePosition(config->time);
  JumpToTime(kIdleState, normalizedTime, config->animation_speed);
}

// The speed is a property of the animator and stays in force until it is set again.
void ChangingBackgroundController::JumpToTime(const char* name, float nTime, float speed) {
  engine::Animator* animator = day_night_anim.get();
  if (animator == nullptr) return;
  animator->Play(name, nTime);
  animator->speed = speed;
}

}  // namespace corvane
