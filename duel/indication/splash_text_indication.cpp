/*
 * Shows the object's first child for kShownSeconds with a sprite chosen by clash type, and plays
 * the same sound for each type. StartIndication hands the work to a routine, which also hides the
 * child again.
 */
#include "duel/indication/splash_text_indication.h"

#include "duel/screen/duel_audio.h"

namespace corvane {

void SplashTextIndication::StartIndication(IndicationClashType clash_type) {
  StartRoutine(Indication(clash_type));
}

// Points at this component's own string, so nothing is copied. A value outside the enum falls
// through to null, and then neither sound nor sprite is touched.
const std::string* SplashTextIndication::SpriteFor(IndicationClashType clash_type) const {
  switch (clash_type) {
    case IndicationClashType::PlayerSave: return &player_save_sprite;
    case IndicationClashType::PlayerMiss: return &player_miss_sprite;
    case IndicationClashType::PlayerGotHit: return &player_gothit_sprite;
    case IndicationClashType::EnemyGotHit: return &enemy_gothit_sprite;
    case IndicationClashType::ShootShoot: return &shootshoot_sprite;
    case IndicationClashType::Akward: return &akward_sprite;
    case IndicationClashType::Tie: return &tie_sprite;
  }
  return nullptr;
}

engine::Routine SplashTextIndication::Indication(IndicationClashType clash_type) {
  const auto& children = game_object().children();
  if (!children.empty()) children.front()->SetActive(true);
  if (const std::string* sprite = SpriteFor(clash_type)) {
    PlayDuelSound(engine(), AudioSourceType::EnemyShoot);
    if (engine::SpriteRenderer* picture = render.get()) picture->sprite = *sprite;
  }
  co_await engine::WaitForSeconds{kShownSeconds};
  // Fetched again because the children may have changed during the wait.
  const auto& now = game_object().children();
  if (!now.empty()) now.front()->SetActive(false);
}

}  // namespace corvane
