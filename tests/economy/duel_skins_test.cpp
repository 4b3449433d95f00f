// The skins a duel wears, in the duel scene as the game composes it: the player's equipped skins
// and the met enemy's on every icon, shot, shield and impact of a turn and in its sounds, the
// enemy's gun beside its figure, the action buttons, and the boss-win bonus button's shots.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "duel/bonus/bullet_mode.h"
#include "duel/bonus/bullet_mode_button.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/indication/encounter_action_indicator.h"
#include "economy/economy_scenes.h"
#include "economy/skin_displays.h"
#include "economy/skins/action_skin_data_provider.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "tests/duel/duel_fixture.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using T = ActionSkinType;

// The shipped catalogue with every skin's effect on a picture of its own, so that a test can tell
// whose shot, shield or impact it sees.
const std::shared_ptr<const EconomyContent>& MarkedEconomy() {
  // Built once, on a copy, so the shipped catalogue that other tests share keeps its own effects.
  static const auto content = [] {
    EconomyContent marked = *ShippedEconomy();
    for (ActionSkinData& skin : marked.skins.skins) {
      skin.particle = "fx_" + skin.GetDynamicDataKey();
    }
    return std::make_shared<const EconomyContent>(std::move(marked));
  }();
  return content;
}

// What one copy of a template showed.
struct Shown {
  // The template's name, as the indicator's spawn record gives it.
  std::string what;
  std::string sprite;
};

class DuelSkinsTest : public DuelTest {
 protected:
  // The managers get the same marked catalogue that StartEconomyDuel gives the scene. With two
  // different ones, Skin() would name effects the duel never shows.
  DuelSkinsTest() {
    AddKept<CountingReporter>(engine(), AnalyticsReporterInterface::kObjectName);
    AddPersistent<AudioController>();
    AddEconomyManagers(engine(), *MarkedEconomy());
  }

  ActionSkinDataProvider& skins() { return *Find<ActionSkinDataProvider>(engine()); }
  // Dereferences the lookup, so the type has to be in the catalogue.
  const ActionSkinData& Skin(T type) { return *skins().GetActionSkinData(type); }
  // The slot comes from the skin's own action_type, so equipping a gun and then an ammunition
  // fills two slots, while a second gun would replace the first.
  void Equip(T type) {
    skins().UnlockActionSkin(type);
    skins().SetSelectedActionSkin(Skin(type).action_type, type);
  }
  // The enemy of every stage wears these skins.
  void EnemyWears(T gun, T shield, T load) {
    // Needs a bundle with at least two enemies in the settings. The tests call this before
    // StartEconomyDuel, which passes the settings on to the scene.
    for (EnemyConfig* enemy :
         {&settings.run.bundle->enemylist[0], &settings.run.bundle->enemylist[1],
          &settings.run.bundle->enemy_boss}) {
      enemy->gun_skin = gun;
      enemy->shield_skin = shield;
      enemy->load_skin = load;
    }
  }

  // Builds the duel and plays its intro; `before_start` runs once the scene is built and before
  // anything in it has started.
  void StartEconomyDuel(const std::function<void()>& before_start = {}) {
    // Set before RegisterDuelScene, which is handed the settings and so needs the economy's
    // additions in them already.
    settings.extend = EconomyRunScenes(MarkedEconomy()).duel.extend;
    RegisterDuelScene(engine(), settings);
    engine().LoadSceneNow(kGameScene);
    // Subscribed after the load, because the indicator is part of the scene just built, and before
    // any frame is run here, so the first spawns are noted too.
    indicator().recorded.Add([this](const IndicationRecord& record) {
      // Other kinds of record are dropped, which leaves one entry in shown for each copy made.
      if (record.kind == IndicationRecord::Kind::Spawn) {
        shown.push_back({record.what, record.sprite});
      }
    });
    if (before_start) before_start();
    WaitForPress();
  }
  EncounterActionIndicator& indicator() { return *Find<EncounterActionIndicator>(engine()); }

  // The clip a sound kind plays.
  std::string Clip(AudioSourceType kind) {
    // Takes the first clip of the pool to stand for the kind. Without a player or with an empty
    // pool it gives a placeholder text, so the caller never reads the front of an empty pool.
    const AudioPoolPlayer* player =
        Find<AudioController>(engine())->GetAudioPoolPlayerFromCache(kind);
    return player != nullptr && !player->pool.empty() ? player->pool.front() : "(no clip)";
  }
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const auto& record : backend().recorder().records()) {
      // Only one-shot sounds count; whatever else the sink recorded is left out.
      if (record.op == engine::RecordingAudioSink::Op::OneShot) clips.push_back(record.clip);
    }
    return clips;
  }
  bool Heard(AudioSourceType kind) {
    // Looks at everything recorded since the last ClearRecords, so a test clears the recorder just
    // before the step whose sound it wants. It tells whether the clip played, not how often.
    const std::vector<std::string> clips = Played();
    return std::find(clips.begin(), clips.end(), Clip(kind)) != clips.end();
  }
  // The pictures the copies of a template showed, in order.
  std::vector<std::string> Pictures(const std::string& what) {
    // A template that was not shown gives an empty list and one shown twice gives two entries, so
    // comparing with a one-element list also checks that exactly one copy appeared.
    std::vector<std::string> pictures;
    for (const Shown& each : shown) {
      if (each.what == what) pictures.push_back(each.sprite);
    }
    return pictures;
  }
  // Plays one turn to its end and keeps only what it showed and played.
  void Turn(A action) {
    // Both logs are emptied before the turn, not after it, so the test can still read them once
    // the turn is over.
    shown.clear();
    backend().recorder().ClearRecords();
    ASSERT_TRUE(PlayTurn(action));
  }

  std::vector<Shown> shown;
};

// One turn: the two actions, and whose skin each template it shows must wear.
struct SkinTurnCase {
  // Becomes part of the test's name through the generator passed at instantiation, so it has to be
  // unique among the cases and made of letters and digits.
  const char* name;
  A player;
  A enemy;
  // Template name to the skin whose picture it shows (its "original" for an icon, else its
  // effect), and the skins whose sounds the turn plays.
  std::map<std::string, T> pictures;
  // Each skin's skin_audio is looked up for its clip. Sounds beyond these do not fail the test.
  std::vector<T> sounds;
};

void PrintTo(const SkinTurnCase& c, std::ostream* out) {
  *out << c.name;
}

class SkinTurnTest : public DuelSkinsTest, public ::testing::WithParamInterface<SkinTurnCase> {};

// The player wears Bang Bang, Tumblebullet and the heart shield; the enemy Dragun, Ghost Ammo and
// the dream catcher. The enemy's turns are scripted: it loads first, as the player does.
TEST_P(SkinTurnTest, EachSideShowsAndSoundsItsOwnSkins) {
  // The skins and the enemy's script have to be in place before StartEconomyDuel builds the scene.
  const SkinTurnCase& c = GetParam();
  Equip(T::BangBang);
  Equip(T::Tumblebullet);
  Equip(T::HeartShield);
  EnemyWears(T::Dragun, T::DreamCatcher, T::GhostAmmo);
  settings.run.enemy_hearts = 3;
  // Both sides load in the first turn, so either can shoot in the second, which is the turn under
  // test.
  settings.scripted_enemy_actions = std::vector<A>{A::Load, c.enemy};
  StartEconomyDuel();
  Turn(A::Load);
  // Clears what the loading turn showed and played, so the checks below see this turn alone.
  Turn(c.player);
  for (const auto& [what, skin] : c.pictures) {
    // Icon templates have "sprite" in their names and effects do not: "player_shoot_sprite" is
    // compared with the skin's original, "skin_explosion_small" with its particle.
    const bool icon = what.find("sprite") != std::string::npos;
    const std::string expected = icon ? Skin(skin).original : Skin(skin).particle;
    EXPECT_EQ(Pictures(what), std::vector<std::string>{expected}) << what;
  }
  for (const T skin : c.sounds) {
    EXPECT_TRUE(Heard(Skin(skin).skin_audio)) << ActionSkinTypeName(skin) << "'s sound";
  }
  // No default skin's picture slips in on either side.
  for (const T other : {T::DefaultGun, T::DefaultAmmo, T::DefaultShield}) {
    // Goes through everything shown, not just the templates the case lists, so a default picture
    // on an unlisted template fails as well.
    for (const Shown& each : shown) {
      EXPECT_NE(each.sprite, Skin(other).original) << each.what;
      EXPECT_NE(each.sprite, Skin(other).particle) << each.what;
    }
  }
}

// Icons starting with "player_" and effects starting with "skin_" are the player's; the same names
// without the prefix are the enemy's. A shot that lands shows the shooter's gun effect and the
// shooter's ammunition as the impact. A shielded shot shows the defender's shield effect in place
// of the impact. When both shoot, each side has its own icon, shot and impact, six templates in
// all.
INSTANTIATE_TEST_SUITE_P(Turns, SkinTurnTest,
                         ::testing::Values(SkinTurnCase{"PlayerShootsIntoALoad",
                                                        A::Shoot,
                                                        A::Load,
                                                        {{"player_shoot_sprite", T::BangBang},
                                                         {"load_sprite", T::GhostAmmo},
                                                         {"skin_shoot_particle", T::BangBang},
                                                         {"skin_explosion_small", T::Tumblebullet}},
                                                        {T::BangBang, T::Tumblebullet}},
                                           SkinTurnCase{"EnemyShootsIntoALoad",
                                                        A::Load,
                                                        A::Shoot,
                                                        {{"player_load_sprite", T::Tumblebullet},
                                                         {"shoot_sprite", T::Dragun},
                                                         {"shoot_particle", T::Dragun},
                                                         {"explosion_small", T::GhostAmmo}},
                                                        {T::Dragun, T::GhostAmmo}},
                                           SkinTurnCase{"PlayerShieldsTheEnemysShot",
                                                        A::Shield,
                                                        A::Shoot,
                                                        {{"player_shield_sprite", T::HeartShield},
                                                         {"shoot_sprite", T::Dragun},
                                                         {"shoot_particle", T::Dragun},
                                                         {"skin_shield_particle", T::HeartShield}},
                                                        {T::Dragun, T::HeartShield}},
                                           SkinTurnCase{"EnemyShieldsThePlayersShot",
                                                        A::Shoot,
                                                        A::Shield,
                                                        {{"player_shoot_sprite", T::BangBang},
                                                         {"shield_sprite", T::DreamCatcher},
                                                         {"skin_shoot_particle", T::BangBang},
                                                         {"shield_particle", T::DreamCatcher}},
                                                        {T::BangBang, T::DreamCatcher}},
                                           SkinTurnCase{"BothShoot",
                                                        A::Shoot,
                                                        A::Shoot,
                                                        {{"player_shoot_sprite", T::BangBang},
                                                         {"shoot_sprite", T::Dragun},
                                                         {"skin_shoot_particle", T::BangBang},
                                                         {"shoot_particle", T::Dragun},
                                                         {"skin_explosion_small", T::Tumblebullet},
                                                         {"explosion_small", T::GhostAmmo}},
                                                        {T::BangBang, T::Dragun, T::Tumblebullet,
                                                         T::GhostAmmo}}),
                         [](const ::testing::TestParamInfo<SkinTurnCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DuelSkinsTest, TheButtonsWearTheEquippedSkinsAndTheEnemyHoldsItsGun) {
  // Only the gun is equipped, so the load button is expected to keep the default ammunition.
  Equip(T::BangBang);
  EnemyWears(T::Dragun, T::DreamCatcher, T::GhostAmmo);
  StartEconomyDuel();
  EXPECT_EQ(button("ShootButton").render_animator->original, Skin(T::BangBang).original);
  EXPECT_EQ(button("ShootButton").render_animator->actionframe, Skin(T::BangBang).actionframe);
  // Without a bullet the gun shows its locked picture; the loaded ammunition its own.
  EXPECT_EQ(button("ShootButton").sprite_renderer->sprite, Skin(T::BangBang).lockedframe);
  EXPECT_EQ(button("LoadButton").sprite_renderer->sprite, Skin(T::DefaultAmmo).original);
  engine::GameObject* gun = engine().Find("EnemyGun");
  // Stops the test here, since the lines below dereference the gun.
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->GetComponent<engine::SpriteRenderer>()->sprite, Skin(T::Dragun).original);
  // Asserted because the next line reads the optional's value.
  ASSERT_TRUE(gun->GetComponent<SkinSpriteDisplay>()->shown_skin().has_value());
  EXPECT_EQ(gun->GetComponent<SkinSpriteDisplay>()->shown_skin()->type, T::Dragun);
}

TEST_F(DuelSkinsTest, AMerchantHoldsNoGun) {
  settings.run.merchant = true;
  StartEconomyDuel();
  // With no enemy config there is no gun skin to take, so the gun's picture stays empty and the
  // indicator's shoot skin stays unset.
  ASSERT_EQ(enemy().GetCurrentEnemyConfig(), nullptr);
  EXPECT_EQ(engine().Find("EnemyGun")->GetComponent<engine::SpriteRenderer>()->sprite, "");
  EXPECT_FALSE(indicator().enemy_shoot_skin_data.has_value());
}

TEST_F(DuelSkinsTest, RandomEnemySkinsAreDrawnFromEachSlotOfTheCatalogue) {
  // Fixed skins that the draw has to override: if the flag were ignored, all six duels would show
  // Dragun and the last check would fail.
  EnemyWears(T::Dragun, T::DreamCatcher, T::GhostAmmo);
  std::vector<T> guns;
  for (int duel = 0; duel < 6; ++duel) {
    // The flag is set again for each duel, because every load builds a new indicator, and before
    // the start, so that it is already there when the scene's objects start.
    StartEconomyDuel([this] { indicator().random_enemy_skin = true; });
    const EncounterActionIndicator& shown_by = indicator();
    ASSERT_TRUE(shown_by.enemy_shoot_skin_data && shown_by.enemy_load_skin_data &&
                shown_by.enemy_shield_skin_data);
    // Looks up the drawn skin's own slot in the catalogue, so a shield drawn for the gun would
    // fail here.
    EXPECT_EQ(Skin(shown_by.enemy_shoot_skin_data->type).action_type, A::Shoot);
    EXPECT_EQ(Skin(shown_by.enemy_load_skin_data->type).action_type, A::Load);
    EXPECT_EQ(Skin(shown_by.enemy_shield_skin_data->type).action_type, A::Shield);
    // The icon template itself has to carry the drawn picture, not just the stored data.
    EXPECT_EQ(shown_by.shoot_sprite->GetComponent<engine::SpriteRenderer>()->sprite,
              Skin(shown_by.enemy_shoot_skin_data->type).original);
    guns.push_back(shown_by.enemy_shoot_skin_data->type);
  }
  // std::unique only merges neighbours, so equal guns have to be brought together first. Five of
  // one gun and one of another leave 2, which passes; six alike leave 1, which fails.
  std::sort(guns.begin(), guns.end());
  EXPECT_GT(std::unique(guns.begin(), guns.end()) - guns.begin(), 1) << "six duels, one gun";
}

TEST_F(DuelSkinsTest, AnEnemySkinOfAnotherSlotShowsTheSlotsDefault) {
  // A shield skin as the gun, a gun skin as the shield and no skin at all as the load: each slot
  // has to fall back to its own default.
  EnemyWears(T::DreamCatcher, T::Dragun, T::None);
  // Created before the duel, so that warnings logged while it is built and started are caught.
  LogCapture log;
  StartEconomyDuel();
  EXPECT_EQ(indicator().enemy_shoot_skin_data->type, T::DefaultGun);
  EXPECT_EQ(indicator().enemy_shield_skin_data->type, T::DefaultShield);
  EXPECT_EQ(indicator().enemy_load_skin_data->type, T::DefaultAmmo);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "names the skin 29, which is no skin of the shoot slot"));
}

TEST_F(DuelSkinsTest, TheBonusButtonFiresTheEquippedGunsShotAndTheAmmunitionsImpact) {
  Equip(T::BangBang);
  Equip(T::Tumblebullet);
  StartEconomyDuel();
  // The controller's member is cast to the concrete class to reach its button; the cast gives null
  // for another type, which the assertion catches.
  auto* bonus = dynamic_cast<BulletMode*>(controller().bullet_mode.get());
  ASSERT_NE(bonus, nullptr);
  bonus->Activate();
  // Gives the activated mode a few frames to bring its button out before it is tapped.
  RunFrames(4);
  BulletModeButton& tap = *bonus->button;
  ASSERT_TRUE(tap.game_object().active_in_hierarchy());
  EXPECT_EQ(tap.sprite_renderer->sprite, Skin(T::BangBang).original);
  // Drops the sounds of the intro and the activation, so what is heard below comes from the tap.
  backend().recorder().ClearRecords();
  tap.OnClickWrapper();
  // Reads the live scene instead of the shown list: the pictures of the active icons with this
  // name, leaving out inactive objects.
  const auto copies = [this](const std::string& name) {
    std::vector<std::string> pictures;
    for (const ActionIndicationIcon* icon : engine().FindObjectsOfType<ActionIndicationIcon>()) {
      if (icon->game_object().name() == name && icon->game_object().active_in_hierarchy()) {
        pictures.push_back(icon->GetComponent<engine::SpriteRenderer>()->sprite);
      }
    }
    return pictures;
  };
  // No frame has run since the tap, so the shot and its sound must come from the click itself.
  EXPECT_EQ(copies("BonusShot"), std::vector<std::string>{Skin(T::BangBang).particle});
  EXPECT_TRUE(Heard(Skin(T::BangBang).skin_audio));
  EXPECT_TRUE(copies("BonusImpact").empty()) << "the impact waits for the shot's end delay";
  // Lets the shot's end delay pass; the impact then wears the ammunition's skin, not the gun's.
  RunFrames(3);
  EXPECT_EQ(copies("BonusImpact"), std::vector<std::string>{Skin(T::Tumblebullet).particle});
  EXPECT_TRUE(Heard(Skin(T::Tumblebullet).skin_audio));
}

}  // namespace
}  // namespace corvane::testing
