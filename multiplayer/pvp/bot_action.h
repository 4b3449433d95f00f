#pragma once

// The local bot's choice of action in a bot match, from its side as it stands when the player
// presses.

#include "foundation/encounter/encounter_action.h"

namespace engine {
class Random;
}

namespace corvane {

struct BotSide {
  int turn_count = 0;
  BoosterType booster = BoosterType::None;
  int booster_uses = 0;
  int bullets = 0;
  int max_bullets = 6;
  int shield_uses = 3;
  int hearts = 3;
  // The player's bullets: a bot with shield uses left may shield against them.
  int player_bullets = 0;
};

// First turn: Load or the booster's action, one of the two. Later: with one heart left a reload or
// quick-draw booster is always used; otherwise a uniform pick among what makes sense: Shield
// against a loaded player, the booster (full clip only while holding at most one bullet; never a
// med kit or deflect), Shoot with a bullet, Load below a full clip unless it holds a bullet at one
// heart. A bot without bullets can always load, so the pick is never empty.
EncounterAction SelectBotAction(const BotSide& bot, engine::Random& random);

}  // namespace corvane
