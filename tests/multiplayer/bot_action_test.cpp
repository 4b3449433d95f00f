/*
 * Checks which actions the bot may choose in a given situation. Each table row builds one side of
 * a duel, draws from SelectBotAction many times and collects the distinct results. The set must
 * equal the expected one exactly, so a forbidden action fails the row just as a missing one does.
 * How often each action comes up is not checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/random.h"
#include "multiplayer/pvp/bot_action.h"

namespace corvane {
namespace {

using A = EncounterAction;

// Every action the bot picks from this side over many draws.
std::set<A> Picks(const BotSide& bot) {
  // The fixed seed gives each row the same draws on every run. An action chosen one time in twenty
  // would be missed by all 400 draws about once in a billion.
  engine::Random random(7);
  std::set<A> seen;
  for (int draw = 0; draw < 400; ++draw) seen.insert(SelectBotAction(bot, random));
  return seen;
}

// Five int parameters follow the booster, so a swapped pair still compiles; the order is uses,
// bullets, shields, hearts, player bullets.
BotSide Side(int turn, BoosterType booster, int uses, int bullets, int shields, int hearts,
             int player_bullets) {
  BotSide bot;
  bot.turn_count = turn;
  bot.booster = booster;
  bot.booster_uses = uses;
  bot.bullets = bullets;
  bot.shield_uses = shields;
  bot.hearts = hearts;
  bot.player_bullets = player_bullets;
  return bot;
}

TEST(BotActionTest, FollowsTheBotTable) {
  const struct {
    const char* why;
    BotSide bot;
    std::set<A> picks;
  } cases[] = {
      {"first turn without a booster", Side(0, BoosterType::None, 0, 0, 3, 3, 2), {A::Load}},
      {"first turn with a booster", Side(0, BoosterType::FullClip, 3, 4, 3, 3, 2),
       {A::Load, A::BoosterFullClip}},
      {"one heart and a reload booster", Side(4, BoosterType::EmergencyReload, 1, 2, 3, 1, 2),
       {A::BoosterEmergencyReload}},
      {"one heart and a quick draw", Side(4, BoosterType::QuickDraw, 2, 0, 0, 1, 0),
       {A::BoosterQuickDraw}},
      {"one heart, quick draw spent", Side(4, BoosterType::QuickDraw, 0, 1, 1, 1, 1),
       {A::Shield, A::Shoot}},
      {"full clip only with at most one bullet", Side(2, BoosterType::FullClip, 2, 1, 0, 3, 0),
       {A::BoosterFullClip, A::Shoot, A::Load}},
      {"full clip not with two bullets", Side(2, BoosterType::FullClip, 2, 2, 0, 3, 0),
       {A::Shoot, A::Load}},
      {"a full clip never loads", Side(3, BoosterType::None, 0, 6, 0, 3, 0), {A::Shoot}},
      {"one heart holding a bullet never loads", Side(3, BoosterType::None, 0, 1, 0, 1, 0),
       {A::Shoot}},
      {"no bullets can always load", Side(3, BoosterType::None, 0, 0, 0, 1, 0), {A::Load}},
      {"shields against a loaded player", Side(3, BoosterType::None, 0, 0, 2, 2, 1),
       {A::Shield, A::Load}},
      {"no shield use, no shield", Side(3, BoosterType::None, 0, 0, 0, 2, 3), {A::Load}},
      {"med kit and deflect are never picked", Side(3, BoosterType::MedKit, 3, 0, 0, 2, 0),
       {A::Load}},
      {"deflect either", Side(3, BoosterType::Deflect, 3, 2, 1, 1, 1), {A::Shield, A::Shoot}},
      {"a reload booster is a pick at any hearts", Side(3, BoosterType::EmergencyReload, 1, 0, 0, 3, 0),
       {A::BoosterEmergencyReload, A::Load}},
  };
  // The row's reason is printed on failure, since the sets alone do not tell which rule broke.
  for (const auto& each : cases) EXPECT_EQ(Picks(each.bot), each.picks) << each.why;
}

}  // namespace
}  // namespace corvane
