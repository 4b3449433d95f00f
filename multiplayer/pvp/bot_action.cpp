/*
 * Picks the bot's action for one turn from a snapshot of its side. The opening turn and the
 * one-heart rescue are settled first; otherwise the actions that fit are gathered in a list and
 * one is drawn from it.
 */
#include "multiplayer/pvp/bot_action.h"

#include <vector>

#include "duel/rules/booster_utils.h"
#include "engine/random.h"

namespace corvane {

EncounterAction SelectBotAction(const BotSide& bot, engine::Random& random) {
  const bool has_booster = bot.booster != BoosterType::None;
  const EncounterAction booster_action =
      has_booster ? BoosterUtils::GetBoosterAction(bot.booster) : EncounterAction::None;
  if (bot.turn_count == 0) {
    std::vector<EncounterAction> first{EncounterAction::Load};
    if (has_booster) first.push_back(booster_action);
    return first[static_cast<std::size_t>(random.Range(0, static_cast<int>(first.size())))];
  }
  const bool survival_booster =
      bot.booster == BoosterType::EmergencyReload || bot.booster == BoosterType::QuickDraw;
  if (survival_booster && bot.booster_uses > 0 && bot.hearts == 1) return booster_action;

  std::vector<EncounterAction> picks;
  if (bot.player_bullets >= 1 && bot.shield_uses >= 1) picks.push_back(EncounterAction::Shield);
  if (has_booster && bot.booster_uses > 0 &&
      ((bot.booster == BoosterType::FullClip && bot.bullets <= 1) || survival_booster)) {
    picks.push_back(booster_action);
  }
  if (bot.bullets >= 1) picks.push_back(EncounterAction::Shoot);
  if (bot.bullets < bot.max_bullets && (bot.hearts > 1 || bot.bullets == 0)) {
    picks.push_back(EncounterAction::Load);
  }
  if (picks.empty()) return EncounterAction::Load;
  // The draw is used as an index, so Range must leave out its upper bound. A full clip booster
  // with uses left, 1 of 6 bullets, 3 hearts, a shield use and a loaded player give Shield,
  // booster, Shoot and Load, a quarter each.
  return picks[static_cast<std::size_t>(random.Range(0, static_cast<int>(picks.size())))];
}

}  // namespace corvane
