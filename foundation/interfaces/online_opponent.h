#pragma once

#include "foundation/encounter/enemy_config.h"

namespace corvane {

// The opponent of an online duel as the online duel controller knows it: the duel's enemy side
// places this figure in place of a wanted's enemy.
class OnlineOpponentInterface {
 public:
  virtual ~OnlineOpponentInterface() = default;
  // The template that draws the opponent (its avatar), carrying the opponent's skins.
  virtual EnemyConfig GetOpponentTemplate() = 0;
};

}  // namespace corvane
