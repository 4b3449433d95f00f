#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"

namespace corvane {

enum class IndicationClashType : int {
  PlayerSave = 0,
  PlayerMiss = 1,
  PlayerGotHit = 2,
  EnemyGotHit = 3,
  ShootShoot = 4,
  Akward = 5,
  Tie = 6,
};

// An early splash word over the duel for two seconds. Nothing in the game starts it; scene data
// may still carry it.
class SplashTextIndication : public engine::Component {
 public:
  static constexpr double kShownSeconds = 2.0;

  engine::Ref<engine::SpriteRenderer> render;
  std::string akward_sprite = "splash_akward";
  std::string player_save_sprite = "splash_player_save";
  std::string player_miss_sprite = "splash_player_miss";
  std::string player_gothit_sprite = "splash_player_gothit";
  std::string enemy_gothit_sprite = "splash_enemy_gothit";
  std::string shootshoot_sprite = "splash_shootshoot";
  std::string tie_sprite = "splash_tie";

  void StartIndication(IndicationClashType clash_type);

 private:
  engine::Routine Indication(IndicationClashType clash_type);
  const std::string* SpriteFor(IndicationClashType clash_type) const;
};

}  // namespace corvane
