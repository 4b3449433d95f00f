/*
 * Plays duel turns through EncounterActionIndicator and compares what it shows with expected text.
 * IndicationTest builds the indicator from the real content files, gives it heart rows that log
 * their calls, real AmmoController counters and fake buttons, and collects the IndicationRecord
 * values the indicator reports. Trace turns those records into one line, with Label naming the
 * places, and kTurns holds the expected line for a pair of actions. Counters have to be put into
 * their after-the-rules state before a turn, since the turn is what redraws them. The DuelTest
 * cases near the end start a whole duel instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/enemy/action_speach_bubble.h"
#include "duel/enemy/enemy_interaction_text.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/indication/encounter_action_indicator.h"
#include "duel/indication/indication_content.h"
#include "duel/rules/encounter_entity.h"
#include "tests/duel/run_doubles.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"
#include "tests/duel/duel_fixture.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;

// A heart row that only writes down what it is asked, so a turn's heart calls can be compared.
class RecordingHearts : public engine::Component, public HealthPointsInterface {
 public:
  // Both sides write to the same log, held by reference, so the order between a player call and an
  // enemy call is kept. The side becomes the prefix of an entry, as in "player:RemoveVisual".
  RecordingHearts(std::string side, std::vector<std::string>& log, engine::Vec3 last_heart)
      : side_(std::move(side)), log_(log), last_heart_(last_heart) {}

  // Tests set this to choose a situation: with 1 on both sides, two shots meet in the middle
  // instead of landing.
  int count = 3;

  int GetCount() const override { return count; }
  int GetMaxHealth() const override { return 3; }
  // The rules take and give hearts, never the indication.
  void Add() override { Note("Add"); }
  // Logged although no turn expects it: if the indication took a heart itself, the entry would
  // show up in heart_calls and break the comparison.
  void Remove(int) override { Note("Remove"); }
  void SetCount(int) override { Note("SetCount"); }
  void SetMaxHealth(int) override {}
  void SetCentering(bool) override {}
  void PlayHitClip() override { Note("PlayHitClip"); }
  void RemoveVisual() override { Note("RemoveVisual"); }
  void RemoveVisualBefore() override { Note("RemoveVisualBefore"); }
  void AddVisualBefore() override { Note("AddVisualBefore"); }
  // A fixed place, unaffected by count, so that shots at a heart end at a position Label can name.
  engine::Vec3 GetLastHPPosition() const override { return last_heart_; }

 private:
  void Note(const char* call) { log_.push_back(side_ + ":" + call); }

  std::string side_;
  std::vector<std::string>& log_;
  engine::Vec3 last_heart_;
};

class FakeButton : public engine::Component, public EncounterActionButtonInterface {
 public:
  // The action is the button's one piece of state here; the other part that matters is the
  // position of its object, which the chain lock flies to.
  explicit FakeButton(A action) : action_(action) {}
  A GetAction() const override { return action_; }
  bool IsLocked() const override { return false; }
  void SetLocked(bool) override {}
  void SetCanPerform(bool) override {}
  void SetChainLocked(bool) override {}
  void EvaluateState() override {}

 private:
  A action_;
};

class FakeButtons : public engine::Component, public EncounterButtonControllerInterface {
 public:
  // Plain pointers to components that the engine owns. The fixture fills the list once the button
  // objects exist.
  std::vector<EncounterActionButtonInterface*> buttons;
  int hides = 0;
  std::vector<EncounterActionButtonInterface*> GetEncounterActionButtons() override {
    return buttons;
  }
  void ShowButtons(const std::vector<EncounterActionButtonInterface*>&) override {}
  void HideButtons() override { ++hides; }
};

// Has no behaviour of its own; it is there because a routine needs a component to run on.
class Host : public engine::Component {};

// These places are kept apart from one another so that a position in a trace matches a single name
// in Label.
const engine::Vec3 kPlayerHeart{-3, -6, 0};
const engine::Vec3 kEnemyHeart{3, 6, 0};
const engine::Vec3 kMoodAnchor{0, 5, 0};
const engine::Vec3 kPlayerAmmo{-4, -5, 0};
const engine::Vec3 kEnemyAmmo{4, 5, 0};
const engine::Vec3 kLoadButton{2, -9, 0};

// Compares per axis with a margin of 0.001, because places such as the enemy icon minus 1.7 go
// through float arithmetic and may not match bit for bit.
bool Near(engine::Vec3 a, engine::Vec3 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f &&
         std::abs(a.z - b.z) < 1e-3f;
}

// The %g format drops trailing zeros, so 250.0 prints as 250 and 4.5 stays 4.5, which is how the
// numbers are written in the expected traces.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The indicator from the real content files, with recording hearts, real bullet counters, the
// anchors a duel scene has and a camera that shakes.
class IndicationTest : public HeadlessTest {
 protected:
  IndicationTest() {
    // A frame is 10 ms of game time, so RunFrames(100) is one second. The frame counts and time
    // limits in these tests rest on this step.
    backend().set_frame_delta(0.01);
    engine::GameObject& camera = engine().CreateObject("Main Camera");
    camera.set_tag("MainCamera");
    camera.AddComponent<engine::Camera>();
    // Sits on the object tagged as the main camera, and its shake count shows whether a shake
    // reached the camera rather than just being recorded.
    shake = &camera.AddComponent<engine::CameraShake>();
    engine::GameObject& mood = engine().CreateObject("MoodAncor");
    mood.set_tag("MoodAncor");
    mood.transform().position = kMoodAnchor;

    const DuelContent content = LoadDuelContent(engine().platform().assets_folder());
    indicator = &BuildActionIndicator(engine(), content.indication, content.lines);
    // Records are copied into the fixture as they are reported and stay in order. The listener
    // captures this, so it belongs to the one fixture object.
    indicator->recorded.Add([this](const IndicationRecord& record) { records.push_back(record); });

    sides = &engine().CreateObject("Sides").AddComponent<EncounterEntity>();
    indicator->encounter_entity = sides;
    // Both rows share heart_calls, which is what makes the order of player and enemy entries
    // comparable.
    player_hearts = &engine().CreateObject("PlayerHearts").AddComponent<RecordingHearts>(
        "player", heart_calls, kPlayerHeart);
    enemy_hearts = &engine().CreateObject("EnemyHearts").AddComponent<RecordingHearts>(
        "enemy", heart_calls, kEnemyHeart);
    indicator->player_hp = player_hearts;
    indicator->enemy_hp = enemy_hearts;
    player_ammo = &MakeCounter("PlayerAmmo", kPlayerAmmo);
    enemy_ammo = &MakeCounter("EnemyAmmo", kEnemyAmmo);
    boosters = &MakeCounter("PlayerBoosterUses", {-4, -7, 0});
    indicator->player_ammo = player_ammo;
    indicator->enemy_ammo = enemy_ammo;
    indicator->player_boosters = boosters;

    buttons = &engine()
                   .CreateObject(std::string(EncounterButtonControllerInterface::kObjectName))
                   .AddComponent<FakeButtons>();
    const std::vector<std::pair<A, engine::Vec3>> placed{
        {A::Shoot, {-3, -9, 0}}, {A::Shield, {-1, -9, 0}}, {A::Load, kLoadButton},
        {A::None, {4, -9, 0}}};
    // Names the objects after their actions and gives them distinct places, so a chain that flies
    // to the wrong button shows up in the trace.
    for (const auto& [action, position] : placed) {
      engine::GameObject& object =
          engine().CreateObject(std::string(EncounterActionName(action)) + "Button");
      object.transform().position = position;
      buttons->buttons.push_back(&object.AddComponent<FakeButton>(action));
    }
    // Stands for the enemy's special icon template. Its copies appear in a trace as "Indication",
    // which sets them apart from the content's "empty_indication" placeholder.
    special = &engine().CreateObject("Indication");
    special->AddComponent<engine::SpriteRenderer>().sprite = "special_icon";
    host = &engine().CreateObject("Host").AddComponent<Host>();
    RunFrames(1);
  }

  AmmoController& MakeCounter(const std::string& name, engine::Vec3 position) {
    engine::GameObject& object = engine().CreateObject(name);
    object.transform().position = position;
    auto& counter = object.AddComponent<AmmoController>();
    counter.max_amount = 6;
    for (int i = 0; i < 6; ++i) {
      engine::GameObject& slot = engine().CreateObject(name + "Slot" + std::to_string(i), &object);
      // Slots lie 0.4 apart along x, relative to the counter. With three bullets the player's
      // current slot is index 2, at -4 + 0.8 = -3.2.
      slot.transform().position = {static_cast<float>(i) * 0.4f, 0, 0};
      auto& sprite = slot.AddComponent<engine::SpriteRenderer>();
      counter.ammo_pos.emplace_back(&sprite);
    }
    return counter;
  }

  // The rules have changed the counters but not redrawn them, as when a turn's indication starts.
  void SetCountersAsAfterTheRules() {
    for (AmmoController* counter : {player_ammo, enemy_ammo, boosters}) {
      // SetCount(2) draws two bullets and Add raises the count to 3 without drawing, leaving
      // visual_count at 2. A turn has to close that gap, and IndicationTurnTest checks that it
      // did.
      counter->SetCount(2);
      counter->Add();
    }
  }

  // Plays one turn to its end; returns its length in game seconds.
  double PlayTurn(A player_action, A enemy_action, engine::GameObject* special_icon) {
    // Measured on the engine's clock rather than the wall clock, so the length does not depend on
    // how fast the machine runs the test.
    const double start = engine().time().time();
    const engine::RoutineHandle turn =
        host->StartRoutine(indicator->Indicate(player_action, enemy_action, special_icon));
    // The limit makes a turn that does not finish fail the test instead of hanging it.
    EXPECT_TRUE(engine().RunUntil([&turn] { return !turn.IsRunning(); }, 1000));
    return engine().time().time() - start;
  }

  std::string Label(engine::Vec3 at) const {
    // Places are looked up when the trace is written, not when the record was made. The slot
    // labels therefore mean the counters' current slots at the end, which fits because a turn does
    // not change the counts.
    const engine::Vec3 enemy_icon = indicator->enemy_icon_pos->world_position();
    const std::vector<std::pair<engine::Vec3, const char*>> known{
        {indicator->player_icon_pos->world_position(), "player_icon"},
        {enemy_icon, "enemy_icon"},
        {enemy_icon - engine::Vec3{1.7f, 0, 0}, "dd_main"},
        {enemy_icon + engine::Vec3{1.7f, 0, 0}, "dd_extra"},
        {enemy_icon - engine::Vec3{2, 0, 0}, "hint"},
        {kMoodAnchor, "mood"},
        {kPlayerHeart, "heart_p"},
        {kEnemyHeart, "heart_e"},
        {player_ammo->GetCurrentTrasform(), "slot_p"},
        {enemy_ammo->GetCurrentTrasform(), "slot_e"},
        {{0, 0, 0}, "origin"},
        {{100, 0, 0}, "offscreen"},
        {{-10, 2, 0}, "glance_left"},
        {{10, -2, 0}, "glance_right"},
        {{10, 2, 0}, "glance_up"},
        {{0, 3, 0}, "chain_icon"},
        {kLoadButton, "load_button"},
    };
    for (const auto& [position, name] : known) {
      // The first match in the list wins, so the order would matter if two named places came
      // within the margin of each other.
      if (Near(position, at)) return name;
    }
    // An unknown place is printed as coordinates, so a failed comparison shows where the copy or
    // flight really went.
    return "(" + Number(at.x) + "," + Number(at.y) + "," + Number(at.z) + ")";
  }

  // The records as "+copy@place", "flyer>place/ms/wait_ms" and "~magnitude/roughness/wait_ms".
  std::string Trace() const {
    // Records keep their order of arrival. For example, "shoot_particle>heart_p/250/500" is a
    // flight to the player's heart with a time of 250 ms and a wait of 500 ms, and "~2/3/240" is a
    // shake of magnitude 2 and roughness 3 with a wait of 240 ms.
    std::vector<std::string> parts;
    for (const IndicationRecord& record : records) {
      switch (record.kind) {
        case IndicationRecord::Kind::Spawn:
          parts.push_back("+" + record.what + "@" + Label(record.position));
          break;
        case IndicationRecord::Kind::Flight:
          parts.push_back(record.what + ">" + Label(record.position) + "/" +
                          Number(record.time_ms) + "/" + Number(record.wait_ms));
          break;
        case IndicationRecord::Kind::Shake:
          parts.push_back("~" + Number(record.magnitude) + "/" + Number(record.roughness) + "/" +
                          Number(record.wait_ms));
          break;
      }
    }
    return Join(parts);
  }

  // Puts one space between parts and none at the ends. An empty list gives an empty string, which
  // is how a turn without heart calls matches its empty hearts_shown.
  static std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
    return joined;
  }

  // Works backwards from a spoken line to the list it came from, since the line itself is picked
  // from several. If two lists held the same line, the first one met would be returned.
  std::string SpokenKeyOf(const std::string& text) const {
    const std::string& suffix = indicator->ingame_text->chapter_name;
    for (const auto& [key, lines] : indicator->ingame_text->texts) {
      // Keys for other chapters are skipped, so a line that also occurs there cannot be credited
      // to the wrong list.
      if (!key.ends_with(suffix)) continue;
      if (std::find(lines.begin(), lines.end(), text) != lines.end()) return key;
    }
    return "(none)";
  }

  // These pointers refer to objects owned by the engine and are set in the constructor, so they
  // are valid from the start of a test.
  engine::CameraShake* shake = nullptr;
  EncounterActionIndicator* indicator = nullptr;
  EncounterEntity* sides = nullptr;
  RecordingHearts* player_hearts = nullptr;
  RecordingHearts* enemy_hearts = nullptr;
  AmmoController* player_ammo = nullptr;
  AmmoController* enemy_ammo = nullptr;
  AmmoController* boosters = nullptr;
  FakeButtons* buttons = nullptr;
  engine::GameObject* special = nullptr;
  Host* host = nullptr;
  // Grows over the whole test. A test that plays several turns and reads the trace of one has to
  // clear it in between.
  std::vector<IndicationRecord> records;
  std::vector<std::string> heart_calls;
};

// One pair of actions with its expected trace, cut where the icons end and the clash begins. The
// text must match exactly, including the order of the parts and the single spaces between them.
struct TurnCase {
  const char* name;
  A player;
  A enemy;
  int hearts;  // both sides
  const char* icons;   // the copies of steps 1 to 3
  const char* clash;   // everything after
  const char* hearts_shown;
};
// GoogleTest finds this by argument type and uses it to print a parameter, so a failure shows the
// case's name instead of raw bytes.
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

// Every copy lives from the content's templates: T = 0, D = 500 ms, every impact delay 0.25 s.
const TurnCase kTurns[] = {
    {"LoadAgainstLoad", A::Load, A::Load, 3, "+player_load_sprite@player_icon +load_sprite@enemy_icon",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0",
     ""},
    {"LoadAgainstShoot", A::Load, A::Shoot, 3,
     "+player_load_sprite@player_icon +shoot_sprite@enemy_icon",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+shoot_particle@enemy_icon shoot_particle>heart_p/250/500 ~2/3/240 +explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual"},
    {"NoneAgainstShoot", A::None, A::Shoot, 3,
     "+empty_indication@offscreen +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon shoot_particle>heart_p/250/500 ~2/3/240 +explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual"},
    {"MedKitAgainstShootIsHitLikeNone", A::BoosterMedKit, A::Shoot, 3,
     "+player_booster_sprite@player_icon +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon shoot_particle>heart_p/250/500 ~2/3/240 +explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual"},
    {"MedKitAgainstLoadShowsNoClash", A::BoosterMedKit, A::Load, 3,
     "+player_booster_sprite@player_icon +load_sprite@enemy_icon",
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0", ""},
    {"ShootAgainstLoad", A::Shoot, A::Load, 3,
     "+player_shoot_sprite@player_icon +load_sprite@enemy_icon",
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0 "
     "+skin_shoot_particle@player_icon skin_shoot_particle>mood/250/0 ~3/3/0 "
     "+skin_explosion_small@mood",
     "enemy:RemoveVisual"},
    {"ShootAgainstNone", A::Shoot, A::None, 3,
     "+player_shoot_sprite@player_icon +empty_indication@origin",
     "+skin_shoot_particle@player_icon skin_shoot_particle>mood/250/0 ~3/3/0 "
     "+skin_explosion_small@mood",
     "enemy:RemoveVisual"},
    {"ShootAgainstTheEnemysMedKitHitsLikeNone", A::Shoot, A::BoosterMedKit, 3,
     "+player_shoot_sprite@player_icon +empty_indication@origin",
     "+skin_shoot_particle@player_icon skin_shoot_particle>mood/250/0 ~3/3/0 "
     "+skin_explosion_small@mood",
     "enemy:RemoveVisual"},
    {"ShieldAgainstShoot", A::Shield, A::Shoot, 3,
     "+player_shield_sprite@player_icon +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon shoot_particle>player_icon/250/0 "
     "+skin_shield_particle@player_icon shoot_particle>glance_left/250/750 ~2/3/350",
     ""},
    {"DeflectSendsTheShotBack", A::BoosterDeflect, A::Shoot, 3,
     "+player_booster_sprite@player_icon +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon shoot_particle>player_icon/250/0 "
     "+skin_shield_particle@player_icon shoot_particle>mood/250/850 ~2/3/350 "
     "+explosion_small@mood",
     "enemy:RemoveVisual"},
    {"ShootAgainstShield", A::Shoot, A::Shield, 3,
     "+player_shoot_sprite@player_icon +shield_sprite@enemy_icon",
     "+skin_shoot_particle@player_icon skin_shoot_particle>enemy_icon/250/0 "
     "+shield_particle@enemy_icon skin_shoot_particle>glance_right/250/500 ~3/2/350",
     ""},
    {"ShootAgainstTheEnemysDeflect", A::Shoot, A::BoosterDeflect, 3,
     "+player_shoot_sprite@player_icon +Indication@enemy_icon",
     "+skin_shoot_particle@player_icon skin_shoot_particle>enemy_icon/250/0 "
     "+shield_particle@enemy_icon skin_shoot_particle>heart_p/250/850 ~3/2/350 "
     "+skin_explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual"},
    {"BothShoot", A::Shoot, A::Shoot, 3,
     "+player_shoot_sprite@player_icon +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon +skin_shoot_particle@player_icon "
     "skin_shoot_particle>mood/250/0 shoot_particle>heart_p/250/500 ~4.5/4.5/0 "
     "+skin_explosion_small@mood +explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual enemy:RemoveVisual"},
    {"MutualLastShotMeetsInTheMiddle", A::Shoot, A::Shoot, 1,
     "+player_shoot_sprite@player_icon +shoot_sprite@enemy_icon",
     "+shoot_particle@enemy_icon +skin_shoot_particle@player_icon "
     "skin_shoot_particle>origin/250/0 shoot_particle>origin/250/0 ~4.5/4.5/0 "
     "+skin_explosion_small@origin",
     ""},
    {"BothShield", A::Shield, A::Shield, 3,
     "+player_shield_sprite@player_icon +shield_sprite@enemy_icon",
     "+skin_shield_particle@player_icon +shield_particle@enemy_icon", ""},
    {"LoadAgainstDoubleDamage", A::Load, A::DoubleDamage, 3,
     "+player_load_sprite@player_icon +shoot_sprite@dd_main +Indication@dd_extra",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+shoot_particle@dd_main shoot_particle>heart_p/250/500 ~2/3/240 "
     "+shoot_particle@dd_extra shoot_particle>heart_p/250/500 ~2/3/240 "
     "+explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual player:RemoveVisualBefore"},
    {"ShieldAgainstDoubleDamageGlancesBoth", A::Shield, A::DoubleDamage, 3,
     "+player_shield_sprite@player_icon +shoot_sprite@dd_main +Indication@dd_extra",
     "+shoot_particle@dd_main shoot_particle>player_icon/250/0 "
     "+skin_shield_particle@player_icon shoot_particle>glance_left/250/750 ~2/3/350 "
     "+shoot_particle@dd_extra shoot_particle>player_icon/250/0 "
     "shoot_particle>glance_up/250/600",
     ""},
    {"LoadAgainstHealAndShield", A::Load, A::HealandShield, 3,
     "+player_load_sprite@player_icon +Indication@enemy_icon",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@enemy_icon ammo_particle>heart_e/150/500",
     "enemy:AddVisualBefore"},
    {"FullClipShowsFourLoadParticles", A::BoosterFullClip, A::Load, 3,
     "+player_booster_sprite@player_icon +load_sprite@enemy_icon",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0",
     ""},
    {"ExtraTwoBulletsShowsTwoLoadParticles", A::Shield, A::ExtraTwoBullets, 3,
     "+player_shield_sprite@player_icon +Indication@enemy_icon",
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0 "
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0",
     ""},
    {"ExtraOneBulletShowsTwoLoadParticles", A::Shield, A::ExtraOneBullet, 3,
     "+player_shield_sprite@player_icon +Indication@enemy_icon",
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0 "
     "+ammo_particle@enemy_icon ammo_particle>slot_e/150/0",
     ""},
    {"EnemyQuickDrawHitsAnOpenPlayer", A::Load, A::BoosterQuickDraw, 3,
     "+player_load_sprite@player_icon +enemy_booster_sprite@enemy_icon",
     "+ammo_particle@player_icon ammo_particle>slot_p/150/0 "
     "+shoot_particle@enemy_icon shoot_particle>heart_p/250/500 ~2/3/240 +explosion_small@heart_p",
     "player:PlayHitClip player:RemoveVisual"},
};

// Combines the fixture with a parameter. A new fixture is built per case, so records, heart calls
// and counters do not carry over.
class IndicationTurnTest : public IndicationTest,
                           public ::testing::WithParamInterface<TurnCase> {};

TEST_P(IndicationTurnTest, ShowsTheTurnsCopiesFlightsShakesAndHearts) {
  const TurnCase& turn = GetParam();
  // Set before the turn because the indication depends on it: BothShoot with 3 hearts hits both
  // sides, while the same actions with 1 heart end in a single explosion at the origin and no
  // heart calls.
  player_hearts->count = turn.hearts;
  enemy_hearts->count = turn.hearts;
  SetCountersAsAfterTheRules();

  PlayTurn(turn.player, turn.enemy, special);
  // One second at 10 ms a frame. PlayTurn returns as soon as the turn's routine ends, and an
  // explosion may still be waiting at that moment.
  RunFrames(100);  // lets delayed explosions land

  // A turn starts by putting down two placeholders at the origin, before the copies for the chosen
  // actions. They are the same for the whole table, so they are added here rather than repeated in
  // it.
  const std::string placeholders = "+empty_indication@origin +empty_indication@origin ";
  EXPECT_EQ(Trace(), placeholders + turn.icons + " " + turn.clash);
  // Compares the calls of both rows as one sequence, so a missing call, an extra one or a changed
  // order fails.
  EXPECT_EQ(Join(heart_calls), turn.hearts_shown);
  for (const AmmoController* counter : {player_ammo, enemy_ammo, boosters}) {
    // Both numbers should be 3 here. If the turn left out a redraw, visual_count would still be 2.
    EXPECT_EQ(counter->visual_count, counter->count) << counter->name() << " not redrawn";
  }
  EXPECT_EQ(indicator->player_current_action, turn.player);
  EXPECT_EQ(indicator->enemy_current_action, turn.enemy);
}

// The case name becomes part of the test name, so names in kTurns must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, IndicationTurnTest, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndicationTest, ATurnLastsOnePointSixSecondsOrTwoPointOneWithAShot) {
  struct Length {
    A player;
    A enemy;
    double seconds;
  };
  // With the clash starting at 1.1 s, a turn without a shot runs 0.5 s longer and one with a shot
  // 1.0 s longer, giving 1.6 and 2.1. A full clip adds 0.15 s to either: 1.75 and 2.25.
  const Length lengths[] = {
      {A::Load, A::Load, 1.6},           {A::Shield, A::Shield, 1.6},
      {A::None, A::Load, 1.6},           {A::BoosterMedKit, A::Load, 1.6},
      {A::Load, A::Shoot, 2.1},          {A::Shoot, A::Shield, 2.1},
      {A::Shield, A::DoubleDamage, 2.1}, {A::BoosterFullClip, A::Load, 1.75},
      {A::BoosterFullClip, A::Shoot, 2.25},
  };
  SetCountersAsAfterTheRules();
  for (const Length& length : lengths) {
    const double seconds = PlayTurn(length.player, length.enemy, special);
    // The margin is three 10 ms frames, as a wait can end only on a frame and the small overruns
    // add up through a turn.
    EXPECT_NEAR(seconds, length.seconds, 0.03)
        << EncounterActionName(length.player) << " against " << EncounterActionName(length.enemy);
  }
}

TEST_F(IndicationTest, WithoutAnEnemyTemplateThePlaceholderStandsInForTheSpecialIcon) {
  SetCountersAsAfterTheRules();
  // These enemy actions show a copy of the special icon when one is given, so they are the ones
  // where a null template matters.
  for (const A enemy_action : {A::DoubleDamage, A::ExtraTwoBullets, A::HealandShield,
                               A::BoosterDeflect}) {
    // Drops the previous turn's records, which could otherwise satisfy the search for this one.
    records.clear();
    PlayTurn(A::Load, enemy_action, nullptr);
    const std::string trace = Trace();
    // The search is case-sensitive: "Indication" with a capital finds a copy of the special icon
    // and does not match "empty_indication".
    EXPECT_EQ(trace.find("Indication"), std::string::npos) << trace;
    // Double damage shows two icons: the ordinary shot at dd_main and the special one at dd_extra.
    // The placeholder therefore appears to the side, while for the other actions it takes the
    // enemy icon's own place.
    EXPECT_NE(trace.find(enemy_action == A::DoubleDamage ? "+empty_indication@dd_extra"
                                                         : "+empty_indication@enemy_icon"),
              std::string::npos)
        << trace;
  }
  indicator->ChainIndication(A::Shield, nullptr);
  // Two seconds, enough to get past the delay before the chain icon appears. The last turn's
  // records are still in the list, but none of them is at chain_icon.
  RunFrames(200);
  EXPECT_NE(Trace().find("+empty_indication@chain_icon"), std::string::npos);
}

TEST_F(IndicationTest, TheShakesLandOnTheMainCameraAfterTheirWait) {
  SetCountersAsAfterTheRules();
  const engine::RoutineHandle turn =
      host->StartRoutine(indicator->Indicate(A::Load, A::Shoot, special));
  // The clash starts at 1.1 s and its shake waits 0.24 s.
  engine().RunUntil([this] { return engine().time().time() >= 1.2; }, 1000);
  // The shake is due about 1.1 + 0.24 = 1.34 s into the turn, which itself starts one frame after
  // the engine. Looking at 1.2 s and again at 1.4 s brackets it, with more than a frame to spare
  // on both sides.
  EXPECT_EQ(shake->shake_count(), 0);
  engine().RunUntil([this] { return engine().time().time() >= 1.4; }, 1000);
  EXPECT_EQ(shake->shake_count(), 1);
  // Lets the turn finish, which also shows that the routine still ends after being watched part of
  // the way.
  EXPECT_TRUE(engine().RunUntil([&turn] { return !turn.IsRunning(); }, 1000));
}

TEST_F(IndicationTest, TheEnemySpeaksAfterEveryTurnAtTheDefaultChance) {
  SetCountersAsAfterTheRules();
  EXPECT_EQ(indicator->chance_to_speak, 100);
  // Pairs are player first, enemy second, but the keys below put the enemy first: a loading player
  // against a shooting enemy gives "Shoot_Load".
  const std::pair<A, A> turns[] = {{A::Load, A::Shoot}, {A::Shoot, A::Shield},
                                   {A::BoosterQuickDraw, A::HealandShield}};
  const char* keys[] = {"Shoot_Load_banjo", "Shield_Shoot_banjo", "HealandShield_Booster_banjo"};
  for (std::size_t i = 0; i < std::size(turns); ++i) {
    PlayTurn(turns[i].first, turns[i].second, special);
    const std::string said = indicator->speach_bubble->action_text;
    // HealandShield_Booster has no lines of its own: it falls back to Load_Load.
    const std::string expected = i == 2 ? "Load_Load_banjo" : keys[i];
    EXPECT_EQ(SpokenKeyOf(said), expected) << said;
  }
  // Outside a boss battle the chance stays where it was after several turns.
  EXPECT_EQ(indicator->chance_to_speak, 100);
}

TEST_F(IndicationTest, ABossBattleRaisesTheChanceToSpeakEveryTurn) {
  FakeRun::Settings run;
  run.boss_battle = true;
  CreateManager<FakeRun>(engine(), run);
  // The fixture built the indicator before this run existed, so the link to it has to be set by
  // hand.
  indicator->wanted_controller = Find<WantedControllerInterface>(engine());
  // Starting at 40 leaves room to see two rises of 25, to 65 and then 90, without reaching 100.
  indicator->chance_to_speak = 40;
  SetCountersAsAfterTheRules();
  PlayTurn(A::Load, A::Load, special);
  EXPECT_EQ(indicator->chance_to_speak, 65);
  PlayTurn(A::Load, A::Load, special);
  EXPECT_EQ(indicator->chance_to_speak, 90);
}

TEST_F(IndicationTest, TheChainLockFliesAChainToTheLockedButtonAndSaysItsLine) {
  indicator->ChainIndication(A::Load, special);
  RunFrames(40);  // 0.4 s: still waiting
  EXPECT_TRUE(records.empty());
  // Two more seconds, for the wait, the chain's 150 ms flight and the shake to be recorded. The
  // routine is started by ChainIndication itself, so there is no handle to wait on.
  RunFrames(200);
  EXPECT_EQ(Trace(),
            "+Indication@chain_icon +chain_particle@chain_icon chain_particle>load_button/150/0 "
            "~2/3/240");
  // The line comes from a list chosen by the locked action, Load in this case, with "Special" in
  // the enemy's place in the key.
  EXPECT_EQ(SpokenKeyOf(indicator->speach_bubble->action_text), "Special_Load_banjo");
  EXPECT_EQ(indicator->enemy_indication_slider->slider_render->color,
            indicator->enemy_indication_slider->aura_color);
}

TEST_F(IndicationTest, TheNextActionHintShowsItsBlueprintAndAHintOrAJoke) {
  const std::pair<A, const char*> hints[] = {{A::Shoot, "Up next.. Shooting"},
                                             {A::Shield, "Up next.. Shielding"},
                                             {A::Load, "Up next.. LOADING"}};
  for (const auto& [action, hint] : hints) {
    // The trace is compared as a whole, so the blueprint from the previous action has to go first.
    records.clear();
    indicator->IndicateSpecialShowNextAction(action);
    const std::string blueprint = std::string(action == A::Shoot    ? "shoot"
                                              : action == A::Shield ? "shield"
                                                                    : "load") +
                                  "_blueprint";
    EXPECT_EQ(Trace(), "+" + blueprint + "@hint");
    const std::string said = indicator->speach_bubble->action_text;
    const auto& jokes = EncounterActionIndicator::Jokes();
    // The bubble may hold the hint or one of the jokes. The test accepts both, since which one
    // comes up is not fixed.
    EXPECT_TRUE(said == hint || std::find(jokes.begin(), jokes.end(), said) != jokes.end())
        << said;
  }
  EXPECT_EQ(EncounterActionIndicator::Jokes().size(), 9u);

  records.clear();
  // Empties the bubble so that the check below proves nothing was said, rather than finding text
  // left from the loop.
  indicator->speach_bubble->action_text.clear();
  // An action outside shoot, shield and load gets the shoot sprite as its picture and no spoken
  // line.
  indicator->IndicateSpecialShowNextAction(A::BoosterDeflect);
  EXPECT_EQ(Trace(), "+shoot_sprite@hint");
  EXPECT_EQ(indicator->speach_bubble->action_text, "");
}

TEST_F(IndicationTest, TheEndOfDuelLineComesFromTheWinOrLoseList) {
  indicator->WinLoseSentence(true);
  EXPECT_EQ(SpokenKeyOf(indicator->speach_bubble->action_text), "Player_Win_banjo");
  indicator->WinLoseSentence(false);
  EXPECT_EQ(SpokenKeyOf(indicator->speach_bubble->action_text), "Player_Lose_banjo");
}

TEST_F(IndicationTest, TheSlidersDrawEachActionsPatternAndColour) {
  // One slider is used for the whole test, so a look left over from the previous action would be
  // noticed.
  EncounterSliderIndication& slider = *indicator->indication_slider;
  struct Look {
    A action;
    std::string pattern;
    engine::Color color;
    bool particles;
  };
  const Look looks[] = {
      {A::Shoot, slider.pattern_shoot, slider.shoot_color, false},
      {A::Load, slider.pattern_load, slider.load_color, false},
      {A::Shield, slider.pattern_shield, slider.shield_color, false},
      {A::BoosterEmergencyReload, "", slider.shield_color, true},
      {A::BoosterQuickDraw, "", slider.shoot_color, true},
      {A::BoosterFullClip, "", slider.load_color, true},
      {A::BoosterDeflect, slider.pattern_special, slider.aura_color, false},
      {A::ExtraTwoBullets, slider.pattern_special, slider.double_reload, false},
      {A::ExtraOneBullet, slider.pattern_special, slider.double_reload, false},
      {A::BoosterMedKit, slider.pattern_special, slider.special_color, false},
      {A::DoubleDamage, slider.pattern_special, slider.special_color, false},
  };
  // The order of the rows matters. The three boosters with particles come before the deflect, so
  // the deflect row also proves that the particles are switched off again and the pattern comes
  // back.
  for (const Look& look : looks) {
    slider.OpenIndicationSlider(look.action);
    EXPECT_EQ(slider.pattern_render->sprite, look.pattern) << EncounterActionName(look.action);
    EXPECT_EQ(slider.slider_render->color, look.color) << EncounterActionName(look.action);
    EXPECT_EQ(slider.booster_particles->is_playing(), look.particles)
        << EncounterActionName(look.action);
  }
  // The full clip was the last action to use the particles, and it tints them with the light load
  // colour. The rows after it stopped the particles without changing that colour.
  EXPECT_EQ(slider.booster_particles->start_color, slider.load_color_light);

  indicator->IndicatePlayerWaitingForEnemy(A::Shoot, false);
  EXPECT_TRUE(indicator->waiting_for_enemy);
  // Waiting for the opponent hides the buttons a single time; a second call would raise the count
  // to 2.
  EXPECT_EQ(buttons->hides, 1);
  EXPECT_EQ(slider.pattern_render->sprite, slider.waiting_for_sprite);
  EXPECT_EQ(slider.slider_render->color, slider.waiting_for_color);
  EXPECT_TRUE(slider.waiting_for_opponent_sprite->game_object().active_self());
  // Opening the slider for an ordinary action must also take away the waiting sign, or it would
  // stay on top of the new pattern.
  slider.OpenIndicationSlider(A::Load);
  EXPECT_FALSE(slider.waiting_for_opponent_sprite->game_object().active_self());
}

TEST(IndicationContentTest, EveryTemplateIsInTheContentFile) {
  // Reads the JSON file directly, with no engine or scene, so a fault in the content shows up here
  // apart from the turn tests.
  const IndicationContent content =
      LoadIndicationContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/indication.json");
  EXPECT_EQ(content.templates.size(), IndicationContent::TemplateNames().size());
  // The traces and turn lengths above are written for these timing values. Changing them in the
  // content file means working out the expected numbers again.
  EXPECT_EQ(content.indication_timing, 0);
  EXPECT_EQ(content.indication_enemy_delay, 500);
  EXPECT_EQ(content.chance_to_speak, 100);
  EXPECT_FALSE(content.random_enemy_skin);
  for (const auto& [name, look] : content.templates) {
    // Exact comparison of floats works here because 0.25 has an exact binary form.
    EXPECT_EQ(look.end_particle_delay, 0.25f) << name;
  }
}

TEST_F(IndicationTest, AnIconFliesAlongItsCurveAfterItsWaitWithoutAFinalPlacement) {
  engine::GameObject& object = engine().CreateObject("Flyer");
  auto& icon = object.AddComponent<ActionIndicationIcon>();
  // Squaring makes the start slow: at half time the icon has covered a quarter of the way, 2.5 of
  // 10.
  icon.animation_curve = [](float progress) { return progress * progress; };
  // The flight takes 200 ms after a wait of 100 ms. In frames, that is 10 of waiting and 20 of
  // flying, so the 60 frames below run well past the end.
  icon.GoTo({10, 0, 0}, 200, 100);
  std::vector<float> path;
  for (int frame = 0; frame < 60; ++frame) {
    RunFrames(1);
    // Entry i is the place after i + 1 frames, so path[7] is at 80 ms, inside the wait, and
    // path[19] is at 200 ms, halfway through the flight.
    path.push_back(object.world_position().x);
  }
  // Nothing moves during the 100 ms wait.
  EXPECT_EQ(path[7], 0.0f);
  // At 130 ms the icon is 30 ms into its flight, and 0.15 squared times 10 is about 0.2: small,
  // but already above zero.
  EXPECT_GT(path[12], 0.0f);
  // Equal neighbours count as sorted, so the still frames before and after the flight pass, while
  // a step backwards would fail.
  EXPECT_TRUE(std::is_sorted(path.begin(), path.end()));
  // An ease-in curve: by half the flight's time it has covered well under half the way.
  const float halfway = path[19];
  // The expected 2.5 lies between the bounds, with room for a frame or so of difference. A linear
  // curve would give about 5 and fail.
  EXPECT_GT(halfway, 0.5f);
  EXPECT_LT(halfway, 3.5f);
  // It ends where its last step put it, close to the goal and never past it.
  EXPECT_LE(path.back(), 10.0f);
  // There is no final jump to the goal. A last step at 190 of 200 ms gives 0.95 squared times 10,
  // about 9.03, so the bound is 8 rather than 10.
  EXPECT_GT(path.back(), 8.0f);
  // With the flight over, a moved icon stays where it was put.
  object.set_world_position({3, 3, 0});
  // Moving the icon by hand and running on shows that the finished flight no longer writes to the
  // position.
  RunFrames(10);
  EXPECT_EQ(object.world_position().x, 3.0f);

  // A curve above 1 is clamped: the icon never overshoots.
  engine::GameObject& other = engine().CreateObject("Overshooter");
  auto& overshooter = other.AddComponent<ActionIndicationIcon>();
  // Returns twice the full distance from the first step. Clamped to 1, the icon lands exactly on 4
  // instead of reaching 8.
  overshooter.animation_curve = [](float) { return 2.0f; };
  overshooter.GoTo({0, 4, 0}, 100, 0);
  RunFrames(20);
  EXPECT_EQ(other.world_position().y, 4.0f);
}

TEST_F(IndicationTest, OnlyIndicationIconsAnswerTheirTriggers) {
  engine::GameObject& plain = engine().CreateObject("Plain");
  auto& plain_animator = plain.AddComponent<engine::Animator>();
  // This icon keeps the default isIndication, and in that state TriggerStart leaves the animator
  // alone.
  plain.AddComponent<ActionIndicationIcon>().TriggerStart();
  EXPECT_FALSE(plain_animator.GetTrigger("Start"));
  engine::GameObject& lamp = engine().CreateObject("Lamp");
  auto& lamp_animator = lamp.AddComponent<engine::Animator>();
  auto& lamp_icon = lamp.AddComponent<ActionIndicationIcon>();
  // The flag has to be set before the triggers are called, as it is what lets them through to the
  // animator.
  lamp_icon.isIndication = true;
  lamp_icon.TriggerStart();
  lamp_icon.TriggerExit();
  EXPECT_TRUE(lamp_animator.GetTrigger("Start"));
  EXPECT_TRUE(lamp_animator.GetTrigger("Exit"));
}

TEST_F(IndicationTest, TheEnemysFirstBoosterChoosesItsIconAndVoiceOnce) {
  SetCountersAsAfterTheRules();
  // Reads the sprite anew at each call, so the same check can be made after the first booster and
  // again after the second.
  const auto sprite = [this] {
    return indicator->enemy_booster_sprite->GetComponent<engine::SpriteRenderer>()->sprite;
  };
  PlayTurn(A::Load, A::BoosterQuickDraw, special);
  // The flag serves as a one-time switch: it is false once the first enemy booster has set the
  // icon and voice, and the full clip in the next turn then leaves the quick-draw icon in place.
  EXPECT_FALSE(indicator->set_booster);
  EXPECT_EQ(sprite(), "booster_quickdraw");
  EXPECT_EQ(indicator->enemy_booster_audio, AudioSourceType::QuickShotVocal);
  PlayTurn(A::Load, A::BoosterFullClip, special);
  EXPECT_EQ(sprite(), "booster_quickdraw");
}

TEST_F(DuelTest, ThePlayersBoosterIconShowsTheEquippedBooster) {
  // Saved before the duel starts, so that the indicator finds the equipped booster when the scene
  // is built.
  SaveBooster(BoosterType::FullClip, 3);
  StartDuel();
  const auto* indicator = engine()
                              .Find(EncounterActionIndicator::kObjectName)
                              ->GetComponent<EncounterActionIndicator>();
  EXPECT_EQ(indicator->player_booster_sprite->GetComponent<engine::SpriteRenderer>()->sprite,
            "booster_full_clip");
  EXPECT_EQ(indicator->player_booster_audio, AudioSourceType::QuickClipVocal);
}

// In the real duel the rules take the heart only once the turn has been shown.
TEST_F(DuelTest, TheDuelTakesTheHeartOnlyAfterTheTurnIsShown) {
  // Set before StartDuel, so that the enemy loads in the first turn and shoots in the second.
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Shoot};
  StartDuel();
  // The first turn is load against load and costs no heart, so the player enters the second with
  // 3. That second turn is started by the button press alone, which leaves the test free to watch
  // the moment the heart goes.
  ASSERT_TRUE(PlayTurn(A::Load));
  ASSERT_TRUE(PressActionButton(ButtonFor(A::Load)));
  const double pressed = engine().time().time();
  engine().RunUntil([this] { return player().GetHearts() < 3; }, 100);
  EXPECT_EQ(player().GetHearts(), 2);
  // 2.1 s is the length of a turn with a shot, as measured above. The small allowance covers
  // rounding in the summed frame times.
  EXPECT_GE(engine().time().time() - pressed, 2.1 - 1e-6);
  // The enemy spoke its line for an enemy's shot at a loading player.
  const auto& texts =
      engine().Find("EnemyInteractionText")->GetComponent<EnemyInteractionText>()->texts;
  // The key has the enemy's shot first and the player's load second. Using at makes a missing list
  // fail the test instead of creating an empty one.
  const std::vector<std::string>& lines = texts.at("Shoot_Load_banjo");
  const std::string said =
      engine().Find("ActionSpeachBubble")->GetComponent<ActionSpeachBubble>()->action_text;
  // Which line of the list is spoken is left open, so the test asks only that the bubble's text is
  // one of them.
  EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
}

}  // namespace
}  // namespace corvane::testing
