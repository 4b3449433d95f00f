#pragma once

// One turn's two actions as a game_action_dispatch (from the server or the local bot) tells them.

#include <optional>
#include <string>

#include "engine/content.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

struct TurnData {
  EncounterAction enemy_action = EncounterAction::None;
  EncounterAction player_action = EncounterAction::None;
};

struct TurnDispatch {
  int turn = 0;
  TurnData data;
};

// The dispatch's turn and the two duellists' actions, read from the members named after each
// user id; nullopt (and why, in `problem`) when either member or "turn" is missing, a turn is not
// a whole number from 0 up, or a value is not the name of an EncounterAction.
std::optional<TurnDispatch> ReadTurnDispatch(const engine::ContentNode& frame,
                                             const std::string& player_id,
                                             const std::string& opponent_id, std::string& problem);

}  // namespace corvane
