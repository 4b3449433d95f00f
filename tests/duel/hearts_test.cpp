/*
 * Checks the duel's heart rows, the bullet counter, the enemy's mood cloud and the scene backdrop
 * on an engine that draws to no screen. HeartRowTest builds rows from a small DuelHudContent and
 * compares three things that can drift apart: the row's logical count, the picture on a heart and
 * the heart's own flag. MoodDisplayTest builds an enemy with an animator and reads back the cloud
 * and the triggers that a mood sets. The backdrop test runs its own engine, because it registers
 * scenes and moves between them. Removal and scene loads finish as frames run, so the tests run
 * frames before they count objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "duel/enemy/encounter_enemy.h"
#include "duel/fixed_stage.h"
#include "duel/enemy/enemy_mood_display.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/duel_hud.h"
#include "duel/screen/encounter_background.h"
#include "duel/screen/health_points_controller.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/scene_names.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// Half a unit and its small multiples are exact in binary, so expected places such as -2 * 0.5 =
// -1 bring in no rounding of their own.
constexpr float kOffset = 0.5f;

class HeartRowTest : public HeadlessTest {
 protected:
  // The content has to be filled in before a row is built, since MakeRow hands it to
  // BuildHeartRow. The sprite names are plain words so that Pictures can tell a full heart by
  // comparing strings.
  HeartRowTest() {
    hud.heart_offset = kOffset;
    hud.heart_full = "full";
    hud.heart_empty = "empty";
  }
  // A new "Side" parent is made per call, so a test can drop a whole row by destroying its parent.
  // The final true asks for the hit animation; a row built with false has a null animatation. The
  // engine owns the row, and the returned reference ends with it.
  HealthPointsController& MakeRow(int units, engine::Vec3 at = {2, -3, 0}) {
    engine::GameObject& parent = engine().CreateObject("Side");
    return BuildHeartRow(engine(), parent, "Hearts", hud, at, units, true);
  }
  // Each unit's picture: true full, false empty.
  static std::vector<bool> Pictures(const HealthPointsController& row) {
    std::vector<bool> pictures;
    for (const auto& unit : row.units()) pictures.push_back(unit->sprite->sprite == "full");
    return pictures;
  }
  // Read apart from Pictures because the two may differ: after Remove the flags go false while the
  // pictures stay full until a visual call changes them.
  static std::vector<bool> Flags(const HealthPointsController& row) {
    std::vector<bool> flags;
    for (const auto& unit : row.units()) flags.push_back(unit->is_hp_full);
    return flags;
  }

  DuelHudContent hud;
};

// One scenario and the state it must leave behind. The length of pictures doubles as the number of
// HealthScript children expected under the row.
struct RowCase {
  const char* name;
  int units;  // in the scene
  std::function<void(HealthPointsController&)> act;
  int count;
  int max_amount;
  std::vector<bool> pictures;
  std::vector<bool> flags;
};

TEST_F(HeartRowTest, TheLogicalCountStaysInTheRowAndThePicturesFollowTheirOwnCalls) {
  using Row = HealthPointsController;
  // The order of calls inside an act is part of the case. Player set-up sizes the row and then
  // sets the count, while enemy set-up sets the count first and sizes the row afterwards.
  const std::vector<RowCase> cases = {
      {"player set-up: three hearts, one carried", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         row.SetCount(1);
       },
       1, 3, {true, false, false}, {true, false, false}},
      {"no heart left: removing does nothing more", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         // From 3 hearts, Remove(2) leaves 1 and Remove(5) stops at 0 instead of reaching -4. The
         // pictures stay full because Remove touches the count and the flags, not the sprites.
         row.Remove(2);
         row.Remove(5);
       },
       0, 3, {true, true, true}, {false, false, false}},
      {"a full row takes no heart", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         row.Add();
       },
       3, 3, {true, true, true}, {true, true, true}},
      {"a count at or above the size is ignored", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         row.SetCount(7);
       },
       3, 3, {true, true, true}, {true, true, true}},
      {"enemy set-up past the scene's units grows the row", 3,
       [](Row& row) {
         // Five is past the three units present at this point, yet after SetMaxHealth(5) the row
         // has five units, full in count, picture and flag.
         row.SetCount(5);
         row.SetMaxHealth(5);
       },
       5, 5, {true, true, true, true, true}, {true, true, true, true, true}},
      {"a bigger row shrinks to its new size", 4,
       [](Row& row) {
         row.SetCount(2);
         row.SetMaxHealth(2);
       },
       2, 2, {true, true}, {true, true}},
      {"the hit is drawn before the rules take the heart", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         // With three hearts, RemoveVisual empties unit 2 and RemoveVisualBefore empties unit 1,
         // both counted from a count that is still 3. Remove(2) then brings the count to 1, and
         // flags and pictures agree. Taking the hearts first would shift which units the visual
         // calls reach.
         row.RemoveVisual();
         row.RemoveVisualBefore();
         row.Remove(2);
       },
       1, 3, {true, false, false}, {true, false, false}},
      {"the visual calls clamp at the row's ends", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         row.AddVisual();  // a full row: no unit past the end
         // The count falls to 0 with the pictures still full. RemoveVisual then empties unit 0,
         // and AddVisualBefore fills the same unit and raises its flag, which explains one true
         // flag beside a count of 0.
         row.Remove(3);
         row.RemoveVisual();  // unit 0
         row.AddVisualBefore();  // unit 0 again
       },
       // A heart drawn full counts as full to its own flag, whatever the row's count says.
       0, 3, {true, true, true}, {true, false, false}},
      {"a heal lights the heart Add then counts", 3,
       [](Row& row) {
         row.SetMaxHealth(3);
         row.SetCount(1);
         // At count 1 the next heart is unit 1. AddVisual fills it, then Add raises the count to
         // 2, so the picture leads and the count follows.
         row.AddVisual();
         row.Add();
       },
       2, 3, {true, true, false}, {true, true, false}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    HealthPointsController& row = MakeRow(c.units);
    c.act(row);
    RunFrames(1);  // removed units go at the end of the frame
    EXPECT_EQ(row.GetCount(), c.count);
    EXPECT_EQ(row.GetMaxHealth(), c.max_amount);
    // Counts components under the row's object rather than entries in units(), so a unit dropped
    // from the list but left in the scene fails the shrinking case from 4 to 2.
    EXPECT_EQ(row.game_object().GetComponentsInChildren<HealthScript>().size(), c.pictures.size());
    EXPECT_EQ(Pictures(row), c.pictures);
    EXPECT_EQ(Flags(row), c.flags);
    // Destroying the parent takes the "Side" object along with the row; the extra frame completes
    // the removal before the next case builds its own.
    engine().Destroy(*row.game_object().parent());
    RunFrames(1);
  }
}

TEST_F(HeartRowTest, ARowIsCentredOnItsOwnPlaceAndItsLastHeartIsAnAnchor) {
  HealthPointsController& row = MakeRow(3);
  row.SetCount(5);
  row.SetMaxHealth(5);
  // Five hearts spread evenly round the middle: local x runs -1, -0.5, 0, 0.5, 1. The row stands
  // at x = 2, so the world positions run from 1 to 3.
  const std::vector<float> xs = {-2 * kOffset, -kOffset, 0, kOffset, 2 * kOffset};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const auto& unit = row.units()[i];
    EXPECT_FLOAT_EQ(unit->transform().position.x, xs[i]) << i;
    EXPECT_FLOAT_EQ(unit->game_object().world_position().x, 2 + xs[i]) << i;
    EXPECT_FLOAT_EQ(unit->game_object().world_position().y, -3) << i;
  }
  // GetLastHP gives the last full heart, unit 4 of five. Once the row is empty it falls back to
  // unit 0, so a caller still gets a real object and position to aim at.
  EXPECT_EQ(row.GetLastHP(), &row.units()[4]->game_object());
  row.Remove(5);
  EXPECT_EQ(row.GetLastHP(), &row.units()[0]->game_object()) << "no full heart: unit 0";
  EXPECT_EQ(row.GetLastHPPosition(), row.units()[0]->game_object().world_position());

  // The online opponent's row keeps its own layout.
  HealthPointsController& kept = MakeRow(2, {0, 0, 0});
  // Must come before the row grows. With centring, going from two to three hearts would shift unit
  // 1 to the middle; without it unit 1 stays and the new heart goes one offset to its right.
  // Comparing with the earlier x keeps the check free of the starting layout.
  kept.SetCentering(false);
  const float before = kept.units()[1]->transform().position.x;
  kept.SetMaxHealth(3);
  EXPECT_FLOAT_EQ(kept.units()[1]->transform().position.x, before);
  EXPECT_FLOAT_EQ(kept.units()[2]->transform().position.x, before + kOffset);
}

TEST_F(HeartRowTest, AChangedHeartHopsMirroredAndTheRowsHitPlaysOnlyWithItsAnimation) {
  HealthPointsController& row = MakeRow(3);
  row.SetMaxHealth(3);
  HealthScript& last = *row.units()[2];
  last.ChangeHPSprite(false);
  EXPECT_TRUE(last.sprite->flip_x);
  EXPECT_TRUE(last.anim_clip->IsPlaying(HealthScript::kJumpClip));
  last.ChangeHPSprite(true);
  EXPECT_FALSE(last.sprite->flip_x);
  // SetHealth changes the flag alone, whereas ChangeHPSprite above swaps the picture, sets the
  // mirroring and starts the jump clip.
  last.SetHealth(false);
  EXPECT_EQ(last.sprite->sprite, "full") << "the flag alone leaves the picture";

  row.PlayHitClip();
  EXPECT_TRUE(row.animatation->IsPlaying());
  HealthPointsController& plain =
      BuildHeartRow(engine(), engine().CreateObject("Enemy"), "EnemyHearts", hud, {}, 3, false);
  EXPECT_EQ(plain.animatation.get(), nullptr);
  plain.PlayHitClip();  // nothing to play, nothing breaks

  // Hiding moves the row's sorting group to another layer, and showing it puts the group back on
  // the default one.
  row.HideHP(true);
  EXPECT_EQ(row.GetComponent<engine::SortingGroup>()->sorting_layer, kHideLayer);
  row.HideHP(false);
  EXPECT_EQ(row.GetComponent<engine::SortingGroup>()->sorting_layer, kDefaultLayer);
}

TEST_F(HeartRowTest, ACounterClampsItsTargetAndRedrawsOneSlotAtATime) {
  engine::GameObject& object = engine().CreateObject("Counter");
  auto& counter = object.AddComponent<AmmoController>();
  // The capacity is set before PlaceCounter, since the first drawing depends on it: six slots
  // exist, but the two past the fourth must stay blank.
  counter.max_amount = 4;
  int spawned_full = 0;
  int spawned_empty = 0;
  // The two callbacks tally the effects for a slot being filled and for a slot being emptied,
  // which shows how many slots a change of count really passed through.
  counter.reload_pr = [&spawned_full](engine::GameObject&) { ++spawned_full; };
  counter.release_pr = [&spawned_empty](engine::GameObject&) { ++spawned_empty; };
  for (int i = 0; i < 6; ++i) {
    engine::GameObject& slot = engine().CreateObject("Slot" + std::to_string(i), &object);
    auto& sprite = slot.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = counter.empty_sprite;
    counter.ammo_pos.emplace_back(&sprite);
  }
  PlaceCounter(counter, hud, {1, 1, 0});
  RunFrames(1);
  // Draws the counter as text: '-' for a slot with no sprite, 'X' for the bullet sprite and 'o'
  // for another sprite, here the empty one.
  const auto slots = [&counter] {
    std::string drawn;
    for (const auto& slot : counter.ammo_pos) {
      drawn += slot->sprite.empty() ? '-' : (slot->sprite == counter.ammo_sprite ? 'X' : 'o');
    }
    return drawn;
  };
  EXPECT_EQ(slots(), "oooo--") << "slots past the capacity draw nothing";

  struct Step {
    int target;
    int count;
    std::string drawn;
  };
  // The targets run in sequence on one counter. 9 is cut to 4 and fills four slots, 1 empties
  // three of them, and -3 is raised to 0 and empties the last. That gives the 4 filled and 3 + 1
  // emptied checked below.
  for (const Step& step : std::vector<Step>{{9, 4, "XXXX--"}, {1, 1, "Xooo--"}, {-3, 0, "oooo--"}}) {
    counter.SetCount(step.target);
    EXPECT_EQ(counter.GetAmount(), step.count) << step.target;
    EXPECT_EQ(counter.visual_count, step.count) << step.target;
    EXPECT_EQ(slots(), step.drawn) << step.target;
  }
  EXPECT_EQ(spawned_full, 4 + 0);
  EXPECT_EQ(spawned_empty, 3 + 1);

  // Add and Remove count without redrawing; the indication redraws when a bullet lands.
  counter.Add();
  counter.Add();
  EXPECT_EQ(slots(), "oooo--");
  // After two Adds the current place is slot index 1, the second bullet's slot, although nothing
  // is drawn there yet. A flying bullet can thus aim at its slot before UpdateCountVisual shows
  // it.
  EXPECT_EQ(counter.GetCurrentTrasform(), counter.ammo_pos[1]->game_object().world_position());
  counter.UpdateCountVisual();
  EXPECT_EQ(slots(), "XXoo--");

  counter.HideController();
  EXPECT_EQ(object.GetComponent<engine::SortingGroup>()->sorting_layer, kHideLayer);
  counter.DefualtController();
  EXPECT_EQ(object.GetComponent<engine::SortingGroup>()->sorting_layer, kDefaultLayer);
}

class MoodDisplayTest : public HeadlessTest {
 protected:
  // Whatever the display must notice while it is being built, such as the onboarding object, has
  // to be in the scene before this call. It also sets enemy, whose animator the tests read for
  // mood triggers.
  EnemyMoodDisplay& MakeDisplay() {
    engine::GameObject& enemy_object =
        engine().CreateObject(std::string(EncounterEnemy::kObjectName));
    enemy_object.transform().position = {0, 6, 0};
    enemy = &enemy_object.AddComponent<EncounterEnemy>();
    enemy->animator = &enemy_object.AddComponent<engine::Animator>();
    return BuildMoodDisplay(engine(), enemy_object, *enemy, DuelHudContent{});
  }
  // Counts particle systems in the whole scene, which works because these tests create none
  // besides the display's cloud.
  int Particles() {
    return static_cast<int>(engine().FindObjectsOfType<engine::ParticleSystem>().size());
  }

  EncounterEnemy* enemy = nullptr;
};

TEST_F(MoodDisplayTest, AMoodShowsOneCloudAtTheAnchorAndTheSameMoodKeepsIt) {
  engine::GameObject& anchor = engine().CreateObject("Anchor");
  anchor.set_tag(EnemyMoodDisplay::kAnchorTag);
  // Placed away from the enemy at (0, 6, 0), so a display left at the enemy's own position would
  // fail. SetAncorPos(nullptr) must then find this object by its tag.
  anchor.transform().position = {1, 7.5f, 0};
  EnemyMoodDisplay& display = MakeDisplay();
  display.SetAncorPos(nullptr);
  EXPECT_EQ(display.mood_renderer->world_position(), anchor.world_position());

  display.UpdateDisplay(EnemyMoodType::Scared, 1);
  engine::GameObject* scared = display.mood_particle.get();
  ASSERT_NE(scared, nullptr);
  EXPECT_EQ(scared->parent(), display.mood_renderer.get());
  EXPECT_EQ(scared->world_position(), anchor.world_position());
  EXPECT_TRUE(enemy->animator->GetTrigger("Mood_Crying"));

  // A different second argument with an unchanged mood must not rebuild the cloud; the same
  // pointer proves that it was kept.
  display.UpdateDisplay(EnemyMoodType::Scared, 2);
  EXPECT_EQ(display.mood_particle.get(), scared) << "the same mood keeps its cloud";

  display.UpdateDisplay(EnemyMoodType::OverHeat, 1);
  // The old cloud leaves when the frame runs, so counting straight after the change of mood could
  // see two.
  RunFrames(1);
  EXPECT_EQ(Particles(), 1);
  engine::GameObject* hot = display.mood_particle.get();
  ASSERT_NE(hot, nullptr);
  const auto* cloud = hot->GetComponentInChildren<engine::ParticleSystem>();
  ASSERT_NE(cloud, nullptr);
  EXPECT_FLOAT_EQ(cloud->emission_rate, EnemyMoodDisplay::kOverHeatEmission);
  EXPECT_EQ(cloud->start_color, DuelHudContent{}.angry_color) << "the angry cloud";
  EXPECT_TRUE(enemy->animator->GetTrigger("Mood_Angry"));

  display.Clear();
  RunFrames(1);
  EXPECT_EQ(Particles(), 0);
  EXPECT_EQ(display.mood, EnemyMoodType::None);
  EXPECT_TRUE(enemy->animator->GetTrigger("Mood_Empty"));
  display.UpdateDisplay(EnemyMoodType::None, 1);
  RunFrames(1);
  EXPECT_EQ(Particles(), 0);
}

// Onboarding in its first chapter, where the enemy shows no mood.
class FirstChapterOnboarding : public ScriptedOnboarding {
 public:
  FirstChapterOnboarding() : ScriptedOnboarding({}) {}
  bool IsOnboardingChapterDone() const override { return false; }
  bool ShouldShowBulletMode() const override { return false; }
};

TEST_F(MoodDisplayTest, TheTutorialsFirstChapterShowsNoMood) {
  // Added before the display is built, because the display is expected to be inactive straight
  // away, with no frame run in between.
  engine()
      .CreateObject(std::string(OnboardingControllerInterface::kObjectName))
      .AddComponent<FirstChapterOnboarding>();
  EnemyMoodDisplay& display = MakeDisplay();
  EXPECT_FALSE(display.game_object().active_self());
  EXPECT_TRUE(enemy->game_object().active_self()) << "only the display goes";
}

TEST(EncounterBackgroundTest, OneBackdropLastsThroughTheDuelScenesAndGoesWithAnyOther) {
  TempDir folder;
  engine::HeadlessBackend backend;
  // The folder and backend are declared ahead of the engine, so they are destroyed after it and
  // stay valid for as long as it uses them.
  engine::Engine engine(backend, TestPlatformSettings(folder.str()));
  const auto duel_scene = [](engine::Engine& live) {
    live.CreateObject("EncounterBackground").AddComponent<EncounterBackground>();
  };
  // Both duel scenes create a backdrop of their own, so going from one to the other would leave
  // two if the newcomer did not give way.
  engine.RegisterScene(kGameScene, duel_scene);
  engine.RegisterScene(kGameShopScene, duel_scene);
  engine.RegisterScene("map", [](engine::Engine&) {});

  engine.LoadSceneNow(kGameScene);
  EncounterBackground* first = engine.FindObjectOfType<EncounterBackground>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->initialized);
  // A Ref turns false once its object is gone. The raw pointer first is used after this point just
  // for comparing addresses.
  const engine::Ref<EncounterBackground> kept(first);
  for (const char* scene : {kGameScene, kGameShopScene, kGameScene}) {
    engine.LoadScene(scene);
    // LoadScene does not switch at once as LoadSceneNow does; the frames let the load and the
    // removal of the surplus backdrop finish.
    engine.RunFrames(2);
    EXPECT_EQ(engine.CountLive<EncounterBackground>(), 1) << scene;
    EXPECT_EQ(kept.get(), first) << scene;
  }
  engine.LoadScene("map");
  engine.RunFrames(2);
  EXPECT_EQ(engine.CountLive<EncounterBackground>(), 0);
  EXPECT_FALSE(kept);
  engine.LoadScene(kGameScene);
  engine.RunFrames(2);
  EXPECT_EQ(engine.CountLive<EncounterBackground>(), 1) << "a new run's duel brings its own";
}

}  // namespace
}  // namespace corvane::testing
