/*
 * Reads one turn's frame into a turn number and two actions, finding each action under the id of
 * the duellist who chose it. Each nullopt comes with its reason in `problem`, whether a check here
 * refuses a value or the content reader throws.
 */
#include "multiplayer/pvp/turn_dispatch.h"

#include <limits>

namespace corvane {

std::optional<TurnDispatch> ReadTurnDispatch(const engine::ContentNode& frame,
                                             const std::string& player_id,
                                             const std::string& opponent_id, std::string& problem) {
  try {
    // With equal ids both lookups would read the same member and give the two duellists one
    // action.
    if (player_id == opponent_id) {
      problem = "both duellists have the user id \"" + engine::Excerpt(player_id) + "\"";
      return std::nullopt;
    }
    const auto action = [&](const std::string& member) -> std::optional<EncounterAction> {
      const engine::ContentNode node = frame[member];
      const auto parsed = ParseEncounterAction(node.As<std::string>());
      if (!parsed) problem = node.field() + " is not an action: " + node.Quoted();
      return parsed;
    };
    TurnDispatch dispatch;
    dispatch.turn = frame.GetBetween<int>("turn", 0, std::numeric_limits<int>::max());
    const auto enemy = action(opponent_id);
    if (!enemy) return std::nullopt;
    const auto player = action(player_id);
    if (!player) return std::nullopt;
    // Filled by position, the enemy first as TurnData declares it; both are of one type, so a swap
    // would still compile.
    dispatch.data = {*enemy, *player};
    return dispatch;
  } catch (const engine::ContentError& error) {
    problem = error.what();
    return std::nullopt;
  }
}

}  // namespace corvane
