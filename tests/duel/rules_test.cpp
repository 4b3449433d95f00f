/*
 * Checks the duel's rules without playing a whole duel, along with the numbers its records depend
 * on. ActionPairTest builds two sides by hand, sends one action from each through a full turn and
 * compares bullets, hearts, shield and booster uses with a table. The other tests cover the
 * booster table and random draws, the fixed enum numbers, and the saved enemy and booster records,
 * which must throw DamagedFileError on numbers they cannot represent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "duel/rules/booster_utils.h"
#include "duel/screen/health_points_controller.h"
#include "engine/files.h"
#include "engine/random.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// Plain pointers to components that the engine's objects hold; they are valid only as long as
// those objects live.
struct Side {
  EncounterEntity* entity;
  HealthPointsController* hearts;
};

// The table fills this struct by position, so a field added or moved here shifts the meaning of
// each row. There is no starting shield count for b because the test gives it 3.
struct PairCase {
  const char* name;
  A a_action;
  A b_action;
  int a_bullets, b_bullets, a_hearts, b_hearts, a_shields;
  // After the turn.
  int a_bullets_after, b_bullets_after, a_hearts_after, b_hearts_after;
  int a_shields_after, b_shields_after;
  int a_boosters_spent;
  bool a_perfect, b_perfect;
  bool b_lost_health;
};
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class ActionPairTest : public DuelTest, public ::testing::WithParamInterface<PairCase> {
 protected:
  // Builds a side with its ammo, shield and hearts on child objects and wires them up by hand.
  // Shields and hearts both have a maximum of 3, which the table runs into: an unshielded side at
  // 3 shield uses stays at 3, and HealandShield at 3 hearts stays at 3.
  Side MakeSide(const std::string& name, int bullets, int hearts, int shield_uses) {
    engine::GameObject& object = engine().CreateObject(name);
    auto& side = object.AddComponent<EncounterEntity>();
    auto& ammo = engine().CreateObject(name + "Ammo", &object).AddComponent<AmmoController>();
    auto& shield = engine().CreateObject(name + "Shield", &object).AddComponent<ShieldController>();
    shield.max_amount = 3;
    auto& row =
        engine().CreateObject(name + "Hearts", &object).AddComponent<HealthPointsController>();
    side.ammo = &ammo;
    side.shield = &shield;
    side.health.set(&row);
    ammo.SetCount(bullets);
    row.SetMaxHealth(3);
    row.SetCount(hearts);
    side.shield_uses = shield_uses;
    side.booster_uses = 3;
    return {&side, &row};
  }
};

// QuickDraw's rows fit a load followed by a shot under a limit of 6 bullets: 6 stays 6 and drops
// to 5, while 0 rises to 1 and drops back to 0. DoubleDamage takes two hearts even with one
// bullet, 3 to 1, but a Deflect returns only one of them, 3 to 2.
TEST_P(ActionPairTest, OneTurnResolvesBothActions) {
  const PairCase& c = GetParam();
  const Side a = MakeSide("A", c.a_bullets, c.a_hearts, c.a_shields);
  const Side b = MakeSide("B", c.b_bullets, c.b_hearts, 3);

  // Both sides take their own action before either answers the other's. A Shield or Deflect is
  // therefore already up when the opposing shot is processed, whichever side is handled first.
  a.entity->DispatchAction(c.a_action);
  b.entity->DispatchAction(c.b_action);
  a.entity->ProcessAdversaryAction(c.b_action);
  b.entity->ProcessAdversaryAction(c.a_action);
  // These flags describe the turn in progress, so they are read before TurnEndTick closes it.
  EXPECT_EQ(a.entity->did_perfect_counter_this_turn, c.a_perfect);
  EXPECT_EQ(b.entity->did_perfect_counter_this_turn, c.b_perfect);
  EXPECT_EQ(b.entity->lost_health_this_turn, c.b_lost_health);
  a.entity->TurnEndTick(false, false);
  b.entity->TurnEndTick(false, false);

  EXPECT_EQ(a.entity->GetBullets(), c.a_bullets_after);
  EXPECT_EQ(b.entity->GetBullets(), c.b_bullets_after);
  EXPECT_EQ(a.hearts->count, c.a_hearts_after);
  EXPECT_EQ(b.hearts->count, c.b_hearts_after);
  EXPECT_EQ(a.entity->GetShieldUses(), c.a_shields_after);
  EXPECT_EQ(b.entity->GetShieldUses(), c.b_shields_after);
  // MakeSide hands out 3 booster uses, so the difference is what this turn spent.
  EXPECT_EQ(3 - a.entity->GetBoosterUses(), c.a_boosters_spent);
  EXPECT_FALSE(a.entity->shielded);
  // Deflect spends a shield use even at 0, leaving -1, so the expectation compares with zero by
  // size and not by equality.
  EXPECT_EQ(a.entity->can_shield, c.a_shields_after > 0);
}

// Columns: a, b, bullets a/b, hearts a/b, a's shield uses; after: bullets a/b, hearts a/b,
// shield uses a/b, a's booster uses spent, perfect counter a/b, b lost health.
INSTANTIATE_TEST_SUITE_P(
    Rules, ActionPairTest,
    ::testing::Values(
        PairCase{"ShootAgainstLoad", A::Shoot, A::Load, 1, 0, 3, 3, 3, 0, 1, 3, 2, 3, 3, 0, true, false, true},
        PairCase{"ShootAgainstShield", A::Shoot, A::Shield, 1, 0, 3, 3, 3, 0, 0, 3, 3, 3, 2, 0, false, true, false},
        PairCase{"LoadAgainstShield", A::Load, A::Shield, 0, 0, 3, 3, 3, 1, 0, 3, 3, 3, 2, 0, true, false, false},
        PairCase{"EmergencyReloadAgainstShoot", A::BoosterEmergencyReload, A::Shoot, 0, 1, 3, 3, 2, 1, 0, 3, 3, 2, 3, 1, false, false, false},
        PairCase{"QuickDrawOnAFullClip", A::BoosterQuickDraw, A::Load, 6, 0, 3, 3, 3, 5, 1, 3, 2, 3, 3, 1, false, false, true},
        PairCase{"QuickDrawWithNoBullet", A::BoosterQuickDraw, A::Load, 0, 0, 3, 3, 3, 0, 1, 3, 2, 3, 3, 1, false, false, true},
        PairCase{"FullClipFromFour", A::BoosterFullClip, A::Load, 4, 0, 3, 3, 3, 6, 1, 3, 3, 3, 3, 1, false, false, false},
        PairCase{"ExtraOneBulletFromFive", A::ExtraOneBullet, A::None, 5, 0, 3, 3, 3, 6, 0, 3, 3, 3, 3, 1, false, false, false},
        PairCase{"DoubleDamageStopsAtZero", A::DoubleDamage, A::Load, 2, 0, 3, 1, 3, 0, 1, 3, 0, 3, 3, 1, false, false, true},
        PairCase{"DoubleDamageWithOneBullet", A::DoubleDamage, A::Load, 1, 0, 3, 3, 3, 0, 1, 3, 1, 3, 3, 1, false, false, true},
        PairCase{"DeflectAgainstDoubleDamage", A::BoosterDeflect, A::DoubleDamage, 0, 2, 3, 3, 3, 0, 0, 3, 2, 2, 3, 1, false, false, false},
        PairCase{"DeflectAgainstDeflect", A::BoosterDeflect, A::BoosterDeflect, 0, 0, 3, 3, 3, 0, 0, 3, 3, 2, 2, 1, false, false, false},
        PairCase{"ShieldAgainstShield", A::Shield, A::Shield, 0, 0, 3, 3, 3, 0, 0, 3, 3, 2, 2, 0, false, false, false},
        PairCase{"DeflectWithNoShieldUseLeft", A::BoosterDeflect, A::Load, 0, 0, 3, 3, 0, 0, 1, 3, 3, -1, 3, 1, false, false, false},
        PairCase{"MedKitOnlySpendsAUse", A::BoosterMedKit, A::None, 2, 0, 2, 3, 3, 2, 0, 2, 3, 3, 3, 1, false, false, false},
        PairCase{"HealAndShieldAtFullHearts", A::HealandShield, A::Load, 0, 0, 3, 3, 3, 0, 1, 3, 3, 2, 3, 1, false, false, false},
        PairCase{"HealAndShieldWhenHurt", A::HealandShield, A::Load, 0, 0, 2, 3, 3, 0, 1, 3, 3, 2, 3, 1, false, false, false},
        PairCase{"AnUnshieldedSideRegainsAShieldUse", A::Load, A::Load, 0, 0, 3, 3, 1, 1, 1, 3, 3, 2, 3, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoosterUtilsTest, TablesAndDraws) {
  EXPECT_EQ(BoosterUtils::GetBoosterAction(BoosterType::EmergencyReload), A::BoosterEmergencyReload);
  EXPECT_EQ(BoosterUtils::GetBoosterAction(BoosterType::QuickDraw), A::BoosterQuickDraw);
  EXPECT_EQ(BoosterUtils::GetBoosterAction(BoosterType::FullClip), A::BoosterFullClip);
  EXPECT_EQ(BoosterUtils::GetBoosterAction(BoosterType::MedKit), A::BoosterMedKit);
  EXPECT_EQ(BoosterUtils::GetBoosterAction(BoosterType::Deflect), A::BoosterDeflect);
  EXPECT_EQ(BoosterUtils::booster_to_action().count(BoosterType::None), 0u);

  // The fixed seed makes the 4000 draws the same on each run, so the counts below cannot fail by
  // chance.
  engine::Random random(7);
  std::map<BoosterType, int> loot;
  std::map<BoosterType, int> any;
  for (int i = 0; i < 4000; ++i) {
    ++loot[BoosterUtils::GetRandomBoosterForLoot(random)];
    ++any[BoosterUtils::GetRandomBoosterOrNone(random)];
  }
  EXPECT_EQ(loot.size(), 3u);
  EXPECT_EQ(loot.count(BoosterType::None) + loot.count(BoosterType::MedKit) +
                loot.count(BoosterType::Deflect),
            0u);
  // A quarter of the draws should give None, 1000 of 4000. The standard deviation is about 27, so
  // a margin of 150 still catches a clearly different share.
  EXPECT_NEAR(any[BoosterType::None], 1000, 150);
}

// Records store these enums as numbers, so renumbering one would change what existing files mean.
TEST(EnumNumbersTest, StoredNumbersStayPut) {
  EXPECT_EQ(static_cast<int>(A::HealandShield), 12);
  EXPECT_EQ(static_cast<int>(A::BoosterDeflect), 8);
  EXPECT_EQ(static_cast<int>(BoosterType::Deflect), 5);
  EXPECT_EQ(static_cast<int>(EnemyType::DoubleDamage), 9);
  EXPECT_EQ(static_cast<int>(EnemyBehaviorName::Mimic), 10);
  EXPECT_EQ(static_cast<int>(EnemyMoodType::ShieldFake), 6);
  for (int number = 0; number <= 12; ++number) {
    const auto action = EncounterActionFromNumber(number, "test");
    ASSERT_TRUE(action);
    EXPECT_EQ(ParseEncounterAction(EncounterActionName(*action)), action);
  }
}

TEST_F(DuelTest, TheRevivedEnemyRecordKeepsItsNumbers) {
  EnemySaveSerializer(engine()).Save(EnemySave{2, EnemyBehaviorName::Chicken});
  // Chicken is stored as 4, and the keys come out in alphabetical order. A missing file reads as
  // empty text and fails the comparison.
  EXPECT_EQ(engine::ReadFile(EnemySaveSerializer(engine()).path()).value_or(""),
            R"({"behavior_name":4,"enemy_ix_in_bundle":2})");
  for (const char* damaged : {R"({"behavior_name":42})", R"({"behavior_name":1e300})",
                              R"({"enemy_ix_in_bundle":9224e31})"}) {
    engine::WriteFileAtomic(EnemySaveSerializer(engine()).path(), damaged);
    EXPECT_THROW(EnemySaveSerializer(engine()).Load(), DamagedFileError) << damaged;
  }
}

// A number beyond its field's type is a damaged record, not a wrapped or undefined value.
TEST_F(DuelTest, TheBoosterRecordRefusesNumbersBeyondTheirType) {
  // 4294967301 is 2^32 + 5 and would wrap to 5 uses in 32 bits, and 2.5 would truncate to 2; both
  // must throw instead.
  for (const char* damaged : {R"({"type":1e300,"uses":1})", R"({"type":2,"uses":4294967301})",
                              R"({"type":2,"uses":2.5})"}) {
    engine::WriteFileAtomic(BoosterDataSerializer(engine()).path(), damaged);
    EXPECT_THROW(BoosterDataSerializer(engine()).Load(), DamagedFileError) << damaged;
  }
  // The same type with an ordinary count loads, so the last two refusals came from the uses alone.
  engine::WriteFileAtomic(BoosterDataSerializer(engine()).path(), R"({"type":2,"uses":3})");
  EXPECT_EQ(BoosterDataSerializer(engine()).Load(), (BoosterWantedSave{BoosterType::QuickDraw, 3}));
}

}  // namespace
}  // namespace corvane::testing
