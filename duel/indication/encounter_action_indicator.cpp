/*
 * Draws one duel turn on screen: the two action icons, the bullets, shields and explosions of the
 * clash, and the enemy's spoken line. Indicate runs a turn as a routine and hands one TurnShow
 * through its steps, from lighting the lamps to putting them out, with waits between them. Start
 * and the skin setters prepare the templates beforehand, since Spawn copies a template as it
 * stands at that moment. Pictures go through Spawn and flights through Fly, which also report a
 * record to the listeners of `recorded`. Hearts and counters are changed here as visuals.
 */
#include "duel/indication/encounter_action_indicator.h"

#include "duel/enemy/encounter_enemy.h"
#include "duel/enemy/enemy_mood_display.h"
#include "duel/rules/encounter_entity.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/duel_audio.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

using A = EncounterAction;

constexpr float kSpeakSeconds = 2.0f;
constexpr float kTurnSpeakDelay = 0.35f;
constexpr float kHintSpeakDelay = 0.85f;
// Flight times and flight waits are in milliseconds, while the speaking times above and the
// routine waits are in seconds; code that feeds one into the other has to multiply by 1000.
constexpr double kBulletMs = 250;
constexpr double kParticleMs = 150;

// World positions. The player's placeholder goes to x = 100 when the player did nothing, so no
// icon shows at the lamp.
const engine::Vec3 kOffScreen{100, 0, 0};
const engine::Vec3 kMiddle{0, 0, 0};
const engine::Vec3 kChainIconPos{0, 3, 0};
const engine::Vec3 kDoubleDamageOffset{1.7f, 0, 0};
const engine::Vec3 kHintOffset{-2, 0, 0};

// The boosters whose picture comes from `booster_indications` when the enemy uses them. Other
// actions give nullopt, and ChooseEnemyBooster then leaves its one-time choice open.
std::optional<BoosterType> BoosterOf(EncounterAction action) {
  switch (action) {
    case A::BoosterFullClip:
      return BoosterType::FullClip;
    case A::BoosterQuickDraw:
      return BoosterType::QuickDraw;
    case A::BoosterEmergencyReload:
      return BoosterType::EmergencyReload;
    default:
      return std::nullopt;
  }
}

// A side that drank a MedKit stands open like one that did nothing, so shots at it hit on screen
// as they do in the rules.
EncounterAction AsDrawn(EncounterAction action) {
  return action == A::BoosterMedKit ? A::None : action;
}

// An icon can remove itself when its life time is up, so its position is read through the Ref,
// with the anchor as the substitute once the icon is gone.
engine::Vec3 WorldOf(const engine::Ref<ActionIndicationIcon>& icon, engine::Vec3 fallback) {
  return icon ? icon->game_object().world_position() : fallback;
}

}  // namespace

// IndicateSpecialShowNextAction picks an entry with Range(0, 9), so that bound must change
// together with the length of this list.
const std::vector<std::string>& EncounterActionIndicator::Jokes() {
  static const std::vector<std::string> jokes{
      "Hi there! I'm Truth Bot!",
      "I believe honesty \r\n is the best policy.",
      "My friends call me \r\n Mister Fact-Checker.",
      "You gotta believe me. \r\n I'm telling the truth!",
      "TELL_LIES = FALSE",
      "I'm here to help! \r\n Beep Boop!",
      "You look like you \r\n need some help.",
      "It's ok. You can win. \r\n I don't mind.",
      "I have a heart of silicon!",
  };
  return jokes;
}

// Fills in references that are still empty and leaves those already wired alone. The order
// matters: the controller gives the enemy and the player, and these in turn give their hearts and
// counters.
void EncounterActionIndicator::Start() {
  if (!wanted_controller) {
    wanted_controller = Find<WantedControllerInterface>(engine());
  }
  if (!encounter_button_controller) {
    encounter_button_controller = Find<EncounterButtonControllerInterface>(engine());
  }
  if (EncounterController* controller = Find<EncounterController>(engine())) {
    if (!encounter_enemy) encounter_enemy = controller->enemy.get();
    if (!encounter_player) encounter_player = controller->player.get();
  }
  if (EncounterEnemy* enemy = encounter_enemy.get()) {
    if (!enemy_hp) enemy_hp = enemy->health.get();
    if (!enemy_ammo) enemy_ammo = enemy->ammo.get();
  }
  if (EncounterEntity* player = encounter_player.get()) {
    if (!player_hp) player_hp = player->health.get();
    if (!player_ammo) player_ammo = player->ammo.get();
    if (!player_boosters) player_boosters = player->booster_use_controller.get();
    // This entity sorts the actions of both sides into shoot, load and shield. Without it IsShoot,
    // IsLoad and IsShield all answer false, and a turn draws no bullets or shields.
    if (!encounter_entity) encounter_entity = player;
    // The booster's picture is written onto the template itself, so the copies ShowPlayerIcon
    // makes later carry it. A booster without an entry keeps the template's picture and the sound
    // already set.
    const auto found = booster_indications.find(player->GetActiveBooster());
    if (found != booster_indications.end()) {
      if (engine::GameObject* icon = player_booster_sprite.get()) {
        if (auto* renderer = icon->GetComponent<engine::SpriteRenderer>()) {
          renderer->sprite = found->second.sprite;
        }
      }
      player_booster_audio = found->second.sound;
    }
  }
  SetPlayerSkins();
  // Skins set before Start are kept. With random skins a second call would draw new looks. Where
  // there is no enemy config, as at a merchant stop, the templates keep their own pictures.
  if (EncounterEnemy* enemy = encounter_enemy.get(); enemy != nullptr && !enemy_skins_set_) {
    if (const EnemyConfig* met = enemy->GetCurrentEnemyConfig()) SetEnemySkins(*met);
  }
}

// Changes the template, not a copy already on screen. An empty picture means the skin has none for
// this part, and the template's picture stays.
void EncounterActionIndicator::Dress(const engine::Ref<engine::GameObject>& original,
                                     const std::string& picture) {
  if (picture.empty()) return;
  if (engine::GameObject* object = original.get()) {
    if (auto* renderer = object->GetComponent<engine::SpriteRenderer>()) renderer->sprite = picture;
  }
}

// Without a catalogue in the scene the templates and sounds stay as they were set up. A slot
// without a look is skipped by itself, so the other two still get theirs.
void EncounterActionIndicator::SetPlayerSkins() {
  const ActionSkinCatalogue* skins = Find<ActionSkinCatalogue>(engine());
  if (skins == nullptr) return;
  player_shoot_skin_data = skins->EquippedSkinLook(A::Shoot);
  player_load_skin_data = skins->EquippedSkinLook(A::Load);
  player_shield_skin_data = skins->EquippedSkinLook(A::Shield);
  if (const auto& shoot = player_shoot_skin_data) {
    Dress(player_shoot_sprite, shoot->original);
    Dress(skin_shoot_particle, shoot->particle);
    player_shoot_audio = shoot->sound;
  }
  // The load skin also decides how the player's shots end: its particle dresses the small
  // explosion, and its sound is the one ExplosionSmall plays for the player.
  if (const auto& load = player_load_skin_data) {
    Dress(player_load_sprite, load->original);
    Dress(skin_explosion_small, load->particle);
    player_explotion_audio = load->sound;
  }
  if (const auto& shield = player_shield_skin_data) {
    Dress(player_shield_sprite, shield->original);
    Dress(skin_shield_particle, shield->particle);
    player_shield_audio = shield->sound;
  }
}

// The done flag is set after the catalogue has been found, so a call made too early changes
// nothing and Start can still dress the enemy.
void EncounterActionIndicator::SetEnemySkins(const EnemyConfig& enemy) {
  const ActionSkinCatalogue* skins = Find<ActionSkinCatalogue>(engine());
  if (skins == nullptr) return;
  enemy_skins_set_ = true;
  ActionSkinType gun = ActionSkinType::None;
  ActionSkinType shield = ActionSkinType::None;
  ActionSkinType load = ActionSkinType::None;
  enemy.GetEnemyActionSkins(gun, shield, load);
  // An online opponent always wears its own skins.
  const bool random = random_enemy_skin && !IsOnline();
  const std::string source = "The enemy \"" + enemy.id + "\"";
  // Random looks are drawn slot by slot, so the gun, the shield and the load can come from
  // different skins. Otherwise the type named by the enemy's config is used.
  const auto wear = [&](ActionSkinType type, EncounterAction slot) {
    return random ? skins->RandomSkinLook(slot) : skins->SkinLookOrDefault(type, slot, source);
  };
  enemy_shoot_skin_data = wear(gun, A::Shoot);
  enemy_shield_skin_data = wear(shield, A::Shield);
  enemy_load_skin_data = wear(load, A::Load);
  if (const auto& shot = enemy_shoot_skin_data) {
    Dress(shoot_sprite, shot->original);
    Dress(shoot_particle, shot->particle);
    enemy_shoot_audio = shot->sound;
  }
  if (const auto& ammo = enemy_load_skin_data) {
    Dress(load_sprite, ammo->original);
    Dress(explosion_small, ammo->particle);
    enemy_explotion_audio = ammo->sound;
  }
  if (const auto& guard = enemy_shield_skin_data) {
    Dress(shield_sprite, guard->original);
    Dress(shield_particle, guard->particle);
    enemy_shield_audio = guard->sound;
    // The shield's sound is kept twice because two places play it: PlayClash, when the player's
    // shot meets the shield, and ShieldParticle, when the shield burst appears.
    enemy_shield_skin_audio = guard->sound;
  }
}

// What one turn's show has put on screen so far, handed from each step of Indicate to the next.
struct EncounterActionIndicator::TurnShow {
  EncounterAction player_action = A::None;
  EncounterAction enemy_action = A::None;
  // Held as Refs because the routine waits between steps and an icon may remove itself in the
  // meantime; later steps test them before use.
  engine::Ref<ActionIndicationIcon> player_icon;
  engine::Ref<ActionIndicationIcon> enemy_icon;
  // Set for DoubleDamage, which shows two icons; empty otherwise.
  engine::Ref<ActionIndicationIcon> extra_icon;
  // Written by ShowPlayerIcon and ShowEnemyIcon and read by PlayClash, so both of those must run
  // before the clash.
  engine::Vec3 player_anchor;
  engine::Vec3 enemy_anchor;
  // Where the player's bullets land, read when the clash begins.
  engine::Vec3 enemy_target;
  // Decided once, before the clash touches the hearts on screen, because it rests on both heart
  // counts being 1.
  bool mutual_last_shot = false;
};

// A turn lasts about 1.6 s without a shot (0.1 + 0.5 + 0.5 + 0.5) and 2.1 s with one. The player's
// icon comes half a second before the enemy's. The routine ends after the closing line has been
// handed to the bubble and does not wait for it to be spoken.
engine::Routine EncounterActionIndicator::Indicate(EncounterAction player_action,
                                                   EncounterAction enemy_action,
                                                   engine::GameObject* special_icon) {
  // The component or the enemy's icon object can be destroyed during a wait. `self` is therefore
  // tested after every wait before a member is touched, and `special_icon` is kept as a Ref until
  // ShowEnemyIcon needs it.
  const engine::Ref<EncounterActionIndicator> self(this);
  const engine::Ref<engine::GameObject> special(special_icon);
  TurnShow show;
  show.player_action = player_action;
  show.enemy_action = enemy_action;

  LightTheLamps(show);
  co_await engine::WaitForSeconds{0.1};
  if (!self) co_return;

  ShowPlayerIcon(show);
  co_await engine::WaitForSeconds{0.5};
  if (!self) co_return;

  ShowEnemyIcon(show, special.get());
  co_await engine::WaitForSeconds{0.5};
  if (!self) co_return;

  // The clash: a full clip loads its bullets one after another before the shots fly.
  show.mutual_last_shot =
      IsShoot(AsDrawn(player_action)) && IsShoot(AsDrawn(enemy_action)) && MutualLastShot();
  // LightTheLamps has pointed `enemy_pos` at the mood anchor for this turn, so the player's
  // bullets land there and not on the enemy's action icon.
  show.enemy_target = PositionOf(enemy_pos);
  // The player's loading is drawn here and not in PlayClash, because a full clip needs waits and
  // PlayClash has none.
  if (IsLoad(AsDrawn(player_action))) {
    LoadParticle(player_icon_pos.get(), NewestSlot(player_ammo), true);
    if (player_action == A::BoosterFullClip) {
      // With the particle above, a full clip sends four. The wait comes after each pass, so the
      // first two leave together, the others follow 0.05 s apart, and the clash starts 0.15 s
      // later.
      for (int more = 0; more < 3; ++more) {
        LoadParticle(player_icon_pos.get(), NewestSlot(player_ammo), true);
        co_await engine::WaitForSeconds{0.05};
        if (!self) co_return;
      }
    }
  }
  // Starts every flight, sound and explosion of the clash at once; each carries its own delay, and
  // the waits below leave them time to play out.
  PlayClash(show);

  co_await engine::WaitForSeconds{0.5};
  if (!self) co_return;
  // A shot gets another half second before the lamps go out, so that the impact or the ricochet
  // can still be seen.
  if (IsShoot(player_action) || IsShoot(enemy_action)) {
    co_await engine::WaitForSeconds{0.5};
    if (!self) co_return;
  }

  PutOutTheLamps(show);
  SpeakAfterTheTurn(show);
}

void EncounterActionIndicator::LightTheLamps(TurnShow& show) {
  player_current_action = show.player_action;
  enemy_current_action = show.enemy_action;
  // Both icons start as the empty placeholder. If a template for the real icon is missing, the
  // later steps still have something to trigger.
  show.player_icon = SpawnInPlace(empty_indication.get());
  show.enemy_icon = SpawnInPlace(empty_indication.get());
  // Looked up again every turn. When no object carries the tag, the position from before stays in
  // use.
  if (engine::GameObject* anchor = engine().FindWithTag(EnemyMoodDisplay::kAnchorTag)) {
    enemy_pos = anchor;
  }
  if (ActionSpeachBubble* bubble = speach_bubble.get()) bubble->CloseTextBubble();
  // PutOutTheLamps tests the same condition, so a slider opened here is closed at the end of the
  // turn. Change the two together.
  if (show.player_action != A::None) {
    Sound(AudioSourceType::LampOn);
    if (EncounterSliderIndication* slider = indication_slider.get()) {
      slider->OpenIndicationSlider(show.player_action);
    }
  }
}

void EncounterActionIndicator::ShowPlayerIcon(TurnShow& show) {
  show.player_anchor = PositionOf(player_icon_pos);
  ActionIndicationIcon* shown = nullptr;
  switch (show.player_action) {
    case A::None:
      shown = Spawn(empty_indication.get(), kOffScreen);
      break;
    case A::Shoot:
      shown = Spawn(player_shoot_sprite.get(), show.player_anchor);
      break;
    case A::Load:
      shown = Spawn(player_load_sprite.get(), show.player_anchor);
      break;
    case A::Shield:
      shown = Spawn(player_shield_sprite.get(), show.player_anchor);
      break;
    // Any action beyond the basic three is taken for the player's active booster, whose picture
    // and sound Start has already chosen.
    default:
      shown = Spawn(player_booster_sprite.get(), show.player_anchor);
      Sound(player_booster_audio);
      break;
  }
  // Spawn gives null for a missing template, and then the placeholder from LightTheLamps stays in
  // place.
  if (shown != nullptr) show.player_icon = shown;
  if (show.player_icon) show.player_icon->TriggerStart();
}

void EncounterActionIndicator::ShowEnemyIcon(TurnShow& show, engine::GameObject* special) {
  const EncounterAction enemy_action = show.enemy_action;
  if (enemy_action != A::None) {
    Sound(AudioSourceType::LampOn);
    if (EncounterSliderIndication* slider = enemy_indication_slider.get()) {
      slider->OpenIndicationSlider(enemy_action);
    }
  }
  const engine::Vec3 anchor = PositionOf(enemy_icon_pos);
  show.enemy_anchor = anchor;
  // The enemy template's own icon; without a template (a merchant, an online opponent) the
  // invisible placeholder stands in for it.
  engine::GameObject* special_original = special != nullptr ? special : empty_indication.get();
  // The picture must be chosen before the spawn, because the copy takes the template's sprite as
  // it is at that moment.
  const auto booster_icon = [&]() {
    ChooseEnemyBooster(enemy_action);
    Sound(enemy_booster_audio);
    return Spawn(enemy_booster_sprite.get(), anchor);
  };
  ActionIndicationIcon* shown = nullptr;
  if (IsLoad(enemy_action)) {
    if (enemy_action == A::ExtraTwoBullets || enemy_action == A::ExtraOneBullet) {
      shown = Spawn(special_original, anchor);
    } else if (enemy_action == A::BoosterFullClip) {
      shown = booster_icon();
    } else {
      shown = Spawn(load_sprite.get(), anchor);
    }
  } else if (IsShoot(enemy_action)) {
    if (enemy_action == A::DoubleDamage) {
      // Two icons stand side by side around the anchor, 1.7 to the left and 1.7 to the right: an
      // anchor at x = 3 puts the shot at 1.3 and the special at 4.7.
      shown = Spawn(shoot_sprite.get(), anchor - kDoubleDamageOffset);
      show.extra_icon = Spawn(special_original, anchor + kDoubleDamageOffset);
    } else if (enemy_action == A::BoosterQuickDraw) {
      shown = booster_icon();
    } else {
      shown = Spawn(shoot_sprite.get(), anchor);
    }
  } else if (IsShield(enemy_action)) {
    if (enemy_action == A::HealandShield || enemy_action == A::BoosterDeflect) {
      shown = Spawn(special_original, anchor);
    } else if (enemy_action == A::BoosterEmergencyReload) {
      shown = booster_icon();
    } else {
      shown = Spawn(shield_sprite.get(), anchor);
    }
  } else {
    // Reached by an action in none of the three groups, such as None; the invisible placeholder
    // appears where its template stands.
    shown = SpawnInPlace(empty_indication.get());
  }
  if (shown != nullptr) show.enemy_icon = shown;
  if (show.enemy_icon) show.enemy_icon->TriggerStart();
  if (show.extra_icon) show.extra_icon->TriggerStart();
  if (EncounterEnemy* enemy = encounter_enemy.get()) enemy->PlayEnemyActionAnimation(enemy_action);
}

// Where a load particle should land: the newest bullet's slot, or the counter's own place while it
// holds nothing and so has no slot to point at. Without a counter it is the world origin.
engine::Vec3 EncounterActionIndicator::NewestSlot(const engine::Ref<AmmoController>& counter) {
  const AmmoController* shown = counter.get();
  if (shown == nullptr) return engine::Vec3{};
  return shown->GetAmount() >= 1 ? shown->GetCurrentTrasform()
                                 : shown->game_object().world_position();
}

// Picks the drawing by the pair of drawn actions, one block per pairing. A player who loads or
// does nothing against a shield has no block here, as nothing flies between them. The specials are
// added on top of the matching block, and the counters are refreshed last.
void EncounterActionIndicator::PlayClash(TurnShow& show) {
  const EncounterAction player_action = show.player_action;
  const EncounterAction enemy_action = show.enemy_action;
  const A player_drawn = AsDrawn(player_action);
  const A enemy_drawn = AsDrawn(enemy_action);
  const engine::Vec3 player_anchor = show.player_anchor;
  const engine::Vec3 enemy_anchor = show.enemy_anchor;
  const engine::Vec3 enemy_target = show.enemy_target;
  const double T = indication_timing;
  const double D = indication_enemy_delay;

  if ((IsLoad(player_drawn) || player_drawn == A::None) && IsShoot(enemy_drawn)) {
    // Read before PlayHitClipPlayer takes a heart off the screen, so that the bullet and the
    // explosion both aim at the heart being lost.
    const engine::Vec3 heart = PlayerLastHeart();
    ActionIndicationIcon* bullet =
        Spawn(shoot_particle.get(), WorldOf(show.enemy_icon, enemy_anchor));
    Sound(enemy_shoot_audio);
    PlayHitClipPlayer();
    Fly(bullet, heart, kBulletMs, T + D);
    // The explosion runs on its own clock, counted from the start of the clash, while the bullet
    // lands T + D + 250 ms after it. A change to either timing has to be matched in the template's
    // `end_particle_delay`.
    ExplosionSmall(EndDelay(shoot_particle.get()), heart, explosion_small.get(), false);
    Sound(AudioSourceType::PlayerHit);
    StartCameraShake(2, 3, 0.24f, 0.1f, 0.5f);
  }

  if (IsLoad(enemy_drawn) || enemy_drawn == A::None) {
    if (enemy_drawn != A::None) {
      LoadParticle(enemy_icon_pos.get(), NewestSlot(enemy_ammo), false);
      // Both extra-bullet specials send a second particle, two in total.
      if (enemy_action == A::ExtraTwoBullets || enemy_action == A::ExtraOneBullet) {
        LoadParticle(enemy_icon_pos.get(), NewestSlot(enemy_ammo), false);
      }
    }
    if (IsShoot(player_drawn)) {
      ActionIndicationIcon* bullet = Spawn(skin_shoot_particle.get(), player_anchor);
      Sound(player_shoot_audio);
      PlayHitClipEnemy();
      Fly(bullet, enemy_target, kBulletMs, T);
      ExplosionSmall(EndDelay(skin_shoot_particle.get()), enemy_target, skin_explosion_small.get(),
                     true);
      StartCameraShake(3, 3, 0, 0.1f, 1.0f);
    }
  }

  if (IsShield(player_drawn) && IsShoot(enemy_drawn)) {
    ActionIndicationIcon* bullet =
        Spawn(shoot_particle.get(), WorldOf(show.enemy_icon, enemy_anchor));
    Sound(enemy_shoot_audio);
    // The same bullet gets two flights: this one reaches the shield after 250 ms, and a later one
    // carries it away from wherever it is then.
    Fly(bullet, player_anchor, kBulletMs, 0);
    ShieldParticle(player_icon_pos.get(), skin_shield_particle.get(), true);
    // EndDelay is in seconds and Fly waits in milliseconds: a delay of 0.25 becomes 250, the
    // length of the first flight. With that value the second flight does not start before the
    // first is over, as long as T and D are not negative.
    const double impact_ms = 1000.0 * EndDelay(shoot_particle.get());
    if (player_action == A::BoosterDeflect) {
      // A deflected shot returns to its sender, so the enemy loses the heart. The explosion comes
      // half a second later than for a direct hit, 0.75 s with a template delay of 0.25, to allow
      // for the detour.
      PlayHitClipEnemy();
      Fly(bullet, enemy_target, kBulletMs, T + D + 100 + impact_ms);
      ExplosionSmall(EndDelay(shoot_particle.get()) + 0.5f, enemy_target, explosion_small.get(),
                     false);
    } else {
      // A plain shield throws the bullet aside to a fixed world point, and no heart is taken.
      Fly(bullet, engine::Vec3{-10, 2, 0}, kBulletMs, T + D + impact_ms);
    }
    StartCameraShake(2, 3, 0.35f, 0.1f, 1.0f);
  }

  if (IsShoot(player_drawn) && IsShield(enemy_drawn)) {
    ActionIndicationIcon* bullet = Spawn(skin_shoot_particle.get(), player_anchor);
    Sound(player_shoot_audio);
    Sound(enemy_shield_skin_audio);
    Fly(bullet, enemy_anchor, kBulletMs, 0);
    ShieldParticle(enemy_icon_pos.get(), shield_particle.get(), false);
    const double impact_ms = 1000.0 * EndDelay(shoot_particle.get());
    // The mirror of the player's deflection: the player's own bullet comes back, ends at the
    // player's heart, and explodes with the player's picture and sound.
    if (enemy_action == A::BoosterDeflect) {
      const engine::Vec3 heart = PlayerLastHeart();
      PlayHitClipPlayer();
      Fly(bullet, heart, kBulletMs, T + D + 100 + impact_ms);
      ExplosionSmall(EndDelay(skin_shoot_particle.get()) + 0.5f, heart, skin_explosion_small.get(),
                     true);
    } else {
      Fly(bullet, engine::Vec3{10, -2, 0}, kBulletMs, T + 250 + impact_ms);
    }
    StartCameraShake(3, 2, 0.35f, 0.1f, 1.5f);
  }

  if (IsShoot(player_drawn) && IsShoot(enemy_drawn)) {
    ActionIndicationIcon* enemy_bullet =
        Spawn(shoot_particle.get(), WorldOf(show.enemy_icon, enemy_anchor));
    ActionIndicationIcon* player_bullet = Spawn(skin_shoot_particle.get(), player_anchor);
    Sound(player_shoot_audio);
    Sound(enemy_shoot_audio);
    Sound(AudioSourceType::PlayerHit);
    if (show.mutual_last_shot) {
      // The rules turn it into no damage: the two bullets meet in the middle.
      Fly(player_bullet, kMiddle, kBulletMs, T);
      Fly(enemy_bullet, kMiddle, kBulletMs, T);
      StartExplotion(0.15f, kMiddle);
    } else {
      const engine::Vec3 heart = PlayerLastHeart();
      Fly(player_bullet, enemy_target, kBulletMs, T);
      // Both bullets leave in the same clash, but the enemy's waits D longer and so lands D
      // milliseconds after the player's.
      Fly(enemy_bullet, heart, kBulletMs, T + D);
      PlayHitClipPlayer();
      PlayHitClipEnemy();
      ExplosionSmall(EndDelay(skin_shoot_particle.get()), enemy_target, skin_explosion_small.get(),
                     true);
      ExplosionSmall(EndDelay(shoot_particle.get()), heart, explosion_small.get(), false);
    }
    StartCameraShake(4.5f, 4.5f, 0, 0.1f, 1.0f);
  }

  if (IsShield(player_drawn) && IsShield(enemy_drawn)) {
    ShieldParticle(player_icon_pos.get(), skin_shield_particle.get(), true);
    ShieldParticle(enemy_icon_pos.get(), shield_particle.get(), false);
  }

  if (enemy_action == A::DoubleDamage) {
    // The shoot blocks above have drawn the first bullet and, where it hit, taken the first heart.
    // This adds the second bullet and the second heart, except behind a shield or when the last
    // shots cancel each other.
    IndicateSpecialExtraShoot(show.extra_icon.get(), player_drawn);
    if (!IsShield(player_drawn) && !show.mutual_last_shot) {
      if (HealthPointsInterface* hearts = player_hp.get()) hearts->RemoveVisualBefore();
    }
  }

  if (enemy_action == A::HealandShield) {
    // The particle must be aimed before the new heart is added, because it flies to the enemy's
    // last heart as it stands now.
    IndicateSpecialHealHealth();
    if (HealthPointsInterface* hearts = enemy_hp.get()) hearts->AddVisualBefore();
  }

  // Comes last so that the particles above have already read their slots from the counters; a side
  // without a counter is skipped.
  for (const auto* counter : {&player_ammo, &enemy_ammo, &player_boosters}) {
    if (AmmoController* shown = counter->get()) shown->UpdateCountVisual();
  }
}

void EncounterActionIndicator::PutOutTheLamps(const TurnShow& show) {
  if (show.player_action != A::None) {
    Sound(AudioSourceType::LampOff);
    if (EncounterSliderIndication* slider = indication_slider.get()) slider->CloseIndicationSlider();
    if (show.player_icon) show.player_icon->TriggerExit();
  }
  if (show.enemy_action != A::None) {
    Sound(AudioSourceType::LampOff);
    if (EncounterSliderIndication* slider = enemy_indication_slider.get()) {
      slider->CloseIndicationSlider();
    }
    if (show.enemy_icon) show.enemy_icon->TriggerExit();
    if (show.extra_icon) show.extra_icon->TriggerExit();
  }
}

void EncounterActionIndicator::SpeakAfterTheTurn(const TurnShow& show) {
  // The raise stays on the member, so it adds up over a boss duel: starting from 0, the fourth
  // turn compares 100, which no roll exceeds.
  if (wanted_controller && wanted_controller->IsBossBattle()) chance_to_speak += 25;
  // Drawn before the online test, so every turn takes this number from the platform's random,
  // whether or not a line is spoken.
  const int roll = engine().platform().random().Range(0, 100);
  if (chance_to_speak >= static_cast<float>(roll) && !IsOnline()) {
    if (EnemyInteractionText* lines = ingame_text.get()) {
      Speak(lines->GetSentence(show.enemy_action, show.player_action), kTurnSpeakDelay);
    }
  } else if (ActionSpeachBubble* bubble = speach_bubble.get()) {
    // A turn without a line empties the bubble, so an earlier line does not stand beside a new
    // action.
    bubble->ClearText();
  }
}

void EncounterActionIndicator::IndicateSpecialExtraShoot(ActionIndicationIcon* extra_icon,
                                                         EncounterAction player_action) {
  const double T = indication_timing;
  const double D = indication_enemy_delay;
  // Without an extra icon the bullet starts where ShowEnemyIcon would have put it, to the right of
  // the enemy's anchor.
  const engine::Vec3 from = extra_icon != nullptr
                                ? extra_icon->game_object().world_position()
                                : PositionOf(enemy_icon_pos) + kDoubleDamageOffset;
  ActionIndicationIcon* bullet = Spawn(shoot_particle.get(), from);
  if (IsLoad(player_action)) {
    Fly(bullet, PlayerLastHeart(), kBulletMs, T + D);
    Sound(AudioSourceType::PlayerHit);
    StartCameraShake(2, 3, 0.24f, 0.1f, 0.5f);
  } else if (IsShield(player_action)) {
    Fly(bullet, PositionOf(player_icon_pos), kBulletMs, 0);
    Fly(bullet, engine::Vec3{10, 2, 0}, kBulletMs, T + D + 100);
  } else if (IsShoot(player_action)) {
    if (MutualLastShot()) {
      // The second bullet joins the other two in the middle, and no heart is hit.
      Fly(bullet, kMiddle, kBulletMs, T);
    } else {
      Fly(bullet, PlayerLastHeart(), kBulletMs, T + D);
    }
  }
  Sound(AudioSourceType::SpecialDoubleDamage);
}

void EncounterActionIndicator::IndicateSpecialHealHealth() {
  ActionIndicationIcon* particle = Spawn(ammo_particle.get(), PositionOf(enemy_icon_pos));
  Fly(particle, EnemyLastHeart(), kParticleMs, indication_timing + indication_enemy_delay);
  Sound(AudioSourceType::SpecialHeal);
}

void EncounterActionIndicator::ChainIndication(EncounterAction locked_action,
                                               engine::GameObject* special_icon) {
  // Runs beside the caller, which gets control back at once. The raw pointer becomes a Ref in the
  // routine's parameters, so an icon destroyed during the first wait is noticed.
  StartRoutine(ChainIndicationRoutine(locked_action, special_icon));
}

void EncounterActionIndicator::IndicateSpecial(EncounterAction locked_action,
                                               engine::GameObject* special_icon) {
  ChainIndication(locked_action, special_icon);
}

// The lamp lights at 0.5 s, the chain leaves at 1.5 s for a 150 ms flight, and the lamp goes out
// at 1.6 s. The shake follows 0.24 s after that, once the chain has reached the button.
engine::Routine EncounterActionIndicator::ChainIndicationRoutine(
    EncounterAction locked_action, engine::Ref<engine::GameObject> special_icon) {
  co_await engine::WaitForSeconds{0.5};
  Sound(AudioSourceType::LampOn);
  if (EncounterSliderIndication* slider = enemy_indication_slider.get()) {
    // The slider is opened with this action whichever button gets locked; the locked action shows
    // in the spoken line and in the chain's target.
    slider->OpenIndicationSlider(A::BoosterDeflect);
  }
  engine::GameObject* original = special_icon ? special_icon.get() : empty_indication.get();
  const engine::Ref<ActionIndicationIcon> icon = Spawn(original, kChainIconPos);
  if (icon) icon->TriggerStart();
  // Kept as a Ref over the one-second wait. If there is no such button, or it is gone by then, the
  // chain appears but does not fly.
  const engine::Ref<engine::GameObject> target = ButtonObjectFor(locked_action);
  Sound(AudioSourceType::SpecialLock);
  if (EnemyInteractionText* lines = ingame_text.get()) {
    Speak(lines->GetSentence(A::None, locked_action), kTurnSpeakDelay);
  }
  co_await engine::WaitForSeconds{1.0};

  ActionIndicationIcon* chain = Spawn(chain_particle.get(), WorldOf(icon, kChainIconPos));
  if (target) Fly(chain, target->world_position(), kParticleMs, 0);
  co_await engine::WaitForSeconds{0.1};

  if (icon) icon->TriggerExit();
  Sound(AudioSourceType::LampOff);
  if (EncounterSliderIndication* slider = enemy_indication_slider.get()) {
    slider->CloseIndicationSlider();
  }
  StartCameraShake(2, 3, 0.24f, 0.1f, 1.0f);
}

void EncounterActionIndicator::IndicateSpecialShowNextAction(EncounterAction next_action) {
  engine::Random& random = engine().platform().random();
  // Both numbers are drawn before the action is looked at, so a call takes the same two from the
  // random whichever action comes next.
  const int joke_roll = random.Range(0, 3);
  const int joke = random.Range(0, 9);
  engine::GameObject* original = nullptr;
  std::string hint;
  switch (next_action) {
    case A::Shoot:
      original = shoot_blueprint.get();
      hint = "Up next.. Shooting";
      break;
    case A::Shield:
      original = shield_blueprint.get();
      hint = "Up next.. Shielding";
      break;
    case A::Load:
      original = load_blueprint.get();
      hint = "Up next.. LOADING";
      break;
    default:
      original = shoot_sprite.get();
      break;
  }
  // An action without a hint stays silent and gets no joke either. With a hint, a `joke_roll` of 0
  // replaces it by a joke, and then the picture alone gives the next action away.
  if (!hint.empty()) {
    Speak(joke_roll == 0 ? Jokes()[static_cast<std::size_t>(joke)] : hint, kHintSpeakDelay);
  }
  Sound(AudioSourceType::TextDonePing);
  Spawn(original, PositionOf(enemy_icon_pos) + kHintOffset);
}

void EncounterActionIndicator::WinLoseSentence(bool win) {
  // The prepared lines belong to the campaign's enemies, so an online opponent says nothing at the
  // end of a duel.
  if (IsOnline()) return;
  if (EnemyInteractionText* lines = ingame_text.get()) {
    Speak(lines->GetWinLoseSentence(win), kTurnSpeakDelay);
  }
}

void EncounterActionIndicator::ClearEnemyText() {
  if (ActionSpeachBubble* bubble = speach_bubble.get()) bubble->CloseTextBubble();
}

// Changes what the hearts show, not the health itself.
void EncounterActionIndicator::PlayHitClipPlayer() {
  if (HealthPointsInterface* hearts = player_hp.get()) {
    hearts->PlayHitClip();
    hearts->RemoveVisual();
  }
}

void EncounterActionIndicator::PlayHitClipEnemy() {
  if (engine::ClipPlayer* clips = enemy_color.get()) {
    if (clips->HasClip("EnemyHItanimation")) {
      clips->Play("EnemyHItanimation");
      // Starts the clip from its beginning, so a hit that comes while the last one still plays is
      // seen as a new one. A missing clip skips the animation, but the heart is still taken off
      // below.
      clips->Rewind();
    }
  }
  if (HealthPointsInterface* hearts = enemy_hp.get()) hearts->RemoveVisual();
}

void EncounterActionIndicator::StartCameraShake(float magnitude, float roughness,
                                                float wait_before, float fade_in,
                                                float fade_out) {
  // The record goes out at once, with the wait in milliseconds (0.24 s becomes 240), while the
  // shake follows after the wait. Listeners thus hear of a shake even where no camera can carry it
  // out.
  IndicationRecord record;
  record.kind = IndicationRecord::Kind::Shake;
  record.what = "CameraShake";
  record.wait_ms = 1000.0 * wait_before;
  record.magnitude = magnitude;
  record.roughness = roughness;
  record.fade_in = fade_in;
  record.fade_out = fade_out;
  recorded.Invoke(record);
  StartRoutine(ShakeRoutine(magnitude, roughness, wait_before, fade_in, fade_out));
}

engine::Routine EncounterActionIndicator::ShakeRoutine(float magnitude, float roughness,
                                                       float wait_before, float fade_in,
                                                       float fade_out) {
  if (wait_before > 0) co_await engine::WaitForSeconds{wait_before};
  // Looked up after the wait, so the shake goes to whichever camera is the main one by then; no
  // camera, or one without a shake component, means no shake.
  engine::Camera* camera = engine::Camera::main(engine());
  if (camera == nullptr) co_return;
  if (auto* shake = camera->GetComponent<engine::CameraShake>()) {
    shake->Shake(magnitude, roughness, fade_in, fade_out);
  }
}

void EncounterActionIndicator::StartExplotion(float time, engine::Vec3 pos) {
  // The explosion in the middle belongs to neither side, so it has the player's explosion picture
  // and no sound.
  StartRoutine(ExplosionRoutine(time, pos, skin_explosion_small, std::nullopt));
}

void EncounterActionIndicator::ExplosionSmall(float time, engine::Vec3 pos,
                                              engine::GameObject* explotion, bool is_player) {
  StartRoutine(ExplosionRoutine(time, pos, explotion,
                                is_player ? player_explotion_audio : enemy_explotion_audio));
}

// The template is held as a Ref over the wait. If it is gone by then Spawn does nothing, but the
// sound still plays.
engine::Routine EncounterActionIndicator::ExplosionRoutine(
    float time, engine::Vec3 pos, engine::Ref<engine::GameObject> explotion,
    std::optional<AudioSourceType> sound) {
  co_await engine::WaitForSeconds{time};
  Spawn(explotion.get(), pos);
  Sound(sound);
}

void EncounterActionIndicator::LoadParticle(engine::GameObject* start_pos, engine::Vec3 end_pos,
                                            bool) {
  const engine::Vec3 from = start_pos != nullptr ? start_pos->world_position() : engine::Vec3{};
  // The particle becomes a child of its starting object and then flies to a world position.
  // Without a starting object it begins at the world origin.
  ActionIndicationIcon* particle = Spawn(ammo_particle.get(), from, start_pos);
  Fly(particle, end_pos, kParticleMs, indication_timing);
  Sound(AudioSourceType::Load);
}

void EncounterActionIndicator::ShieldParticle(engine::GameObject* start_pos,
                                              engine::GameObject* particle, bool is_player) {
  Sound(is_player ? player_shield_audio : enemy_shield_audio);
  const engine::Vec3 at = start_pos != nullptr ? start_pos->world_position() : engine::Vec3{};
  Spawn(particle, at, start_pos);
}

void EncounterActionIndicator::IndicatePlayerWaitingForEnemy(EncounterAction action,
                                                             bool is_time_out) {
  Sound(AudioSourceType::LampOn);
  if (EncounterSliderIndication* slider = indication_slider.get()) {
    slider->EnemyMultiplayerOpenIndicationSlider(false, action, is_time_out);
  }
  waiting_for_enemy = true;
  // The choice has been made, so the buttons go away until the opponent has chosen too.
  if (encounter_button_controller) encounter_button_controller->HideButtons();
}

void EncounterActionIndicator::IndicateEnemyWaitingForPlayer() {
  Sound(AudioSourceType::LampOn);
  if (EncounterSliderIndication* slider = enemy_indication_slider.get()) {
    slider->EnemyMultiplayerOpenIndicationSlider(true, A::None, false);
  }
}

// Returns a plain pointer, good for immediate use; callers that go on after a wait keep it in a
// Ref. A missing template gives null, which Fly accepts.
ActionIndicationIcon* EncounterActionIndicator::Spawn(engine::GameObject* original,
                                                      engine::Vec3 position,
                                                      engine::GameObject* parent) {
  if (original == nullptr) return nullptr;
  engine::GameObject& copy = engine().Instantiate(*original, parent);
  // Set after the copy has its parent, so `position` is the final world position whatever the
  // parent's own place is.
  copy.set_world_position(position);
  auto* icon = copy.GetComponent<ActionIndicationIcon>();
  // A template without the component still yields an icon that can fly. Its defaults apply: it
  // ignores the Start and Exit triggers, and with a life time of 0 it does not remove itself.
  if (icon == nullptr) icon = &copy.AddComponent<ActionIndicationIcon>();
  IndicationRecord record;
  record.kind = IndicationRecord::Kind::Spawn;
  record.what = original->name();
  if (const auto* picture = copy.GetComponent<engine::SpriteRenderer>()) {
    record.sprite = picture->sprite;
  }
  record.position = position;
  recorded.Invoke(record);
  return icon;
}

ActionIndicationIcon* EncounterActionIndicator::SpawnInPlace(engine::GameObject* original) {
  if (original == nullptr) return nullptr;
  return Spawn(original, original->world_position());
}

// Records the target and the times, not the start, because the flight begins wherever the icon is
// once its wait is over.
void EncounterActionIndicator::Fly(ActionIndicationIcon* icon, engine::Vec3 pos, double time_ms,
                                   double wait_time_ms) {
  if (icon == nullptr) return;
  IndicationRecord record;
  record.kind = IndicationRecord::Kind::Flight;
  record.what = icon->game_object().name();
  record.position = pos;
  record.time_ms = time_ms;
  record.wait_ms = wait_time_ms;
  recorded.Invoke(record);
  icon->GoTo(pos, time_ms, wait_time_ms);
}

// An unset sound means silence, which lets callers pass on a skin's or a booster's sound without
// testing it.
void EncounterActionIndicator::Sound(std::optional<AudioSourceType> kind) const {
  if (kind) PlayDuelSound(engine(), *kind);
}

// Reads the delay from the template, in seconds, so it can be asked for without a copy at hand.
float EncounterActionIndicator::EndDelay(const engine::GameObject* original) {
  if (original == nullptr) return 0;
  const auto* icon = original->GetComponent<ActionIndicationIcon>();
  return icon != nullptr ? icon->GetParticleEndDelay() : 0;
}

engine::Vec3 EncounterActionIndicator::PositionOf(
    const engine::Ref<engine::GameObject>& anchor) const {
  return anchor ? anchor->world_position() : engine::Vec3{};
}

engine::Vec3 EncounterActionIndicator::PlayerLastHeart() const {
  return player_hp ? player_hp->GetLastHPPosition() : PositionOf(player_icon_pos);
}

engine::Vec3 EncounterActionIndicator::EnemyLastHeart() const {
  return enemy_hp ? enemy_hp->GetLastHPPosition() : PositionOf(enemy_icon_pos);
}

bool EncounterActionIndicator::IsShoot(EncounterAction action) const {
  const EncounterEntity* sides = encounter_entity.get();
  return sides != nullptr && sides->IsShootAction(action);
}

bool EncounterActionIndicator::IsLoad(EncounterAction action) const {
  const EncounterEntity* sides = encounter_entity.get();
  return sides != nullptr && sides->IsLoadAction(action);
}

bool EncounterActionIndicator::IsShield(EncounterAction action) const {
  const EncounterEntity* sides = encounter_entity.get();
  return sides != nullptr && sides->IsShieldAction(action);
}

// True when both sides are down to one heart. If either side's hearts are not wired the answer is
// false, and an exchange of shots is drawn as ordinary hits.
bool EncounterActionIndicator::MutualLastShot() const {
  return player_hp && enemy_hp && player_hp->GetCount() == 1 && enemy_hp->GetCount() == 1;
}

bool EncounterActionIndicator::IsOnline() const {
  return EncounterController::IsMultiplayer(engine());
}

// The enemy's booster picture is chosen once: the first booster shown closes the choice, so a
// QuickDraw keeps its picture and sound until `set_booster` is true again. The flag falls before
// the lookup, so a booster without an entry uses up the choice as well.
void EncounterActionIndicator::ChooseEnemyBooster(EncounterAction action) {
  if (!set_booster) return;
  const std::optional<BoosterType> booster = BoosterOf(action);
  if (!booster) return;
  set_booster = false;
  const auto found = booster_indications.find(*booster);
  if (found == booster_indications.end()) return;
  if (engine::GameObject* icon = enemy_booster_sprite.get()) {
    if (auto* renderer = icon->GetComponent<engine::SpriteRenderer>()) {
      renderer->sprite = found->second.sprite;
    }
  }
  enemy_booster_audio = found->second.sound;
}

void EncounterActionIndicator::Speak(const std::string& text, float wait_before) {
  if (ActionSpeachBubble* bubble = speach_bubble.get()) {
    bubble->PlayActionText(text, true, wait_before, kSpeakSeconds);
  }
}

engine::GameObject* EncounterActionIndicator::ButtonObjectFor(EncounterAction locked_action) const {
  if (!encounter_button_controller) return nullptr;
  const std::vector<EncounterActionButtonInterface*> buttons =
      encounter_button_controller->GetEncounterActionButtons();
  // The buttons come in the order shoot, shield, load, booster.
  std::size_t at = 0;
  // Any action other than Shield and Load, Shoot included, points at the first button. Load needs
  // index 2, so a list of two buttons gives null.
  if (locked_action == A::Shield) at = 1;
  if (locked_action == A::Load) at = 2;
  if (at >= buttons.size() || buttons[at] == nullptr) return nullptr;
  // The button interface is no component itself, so the cast goes across to the component that
  // implements it; a button that is not a component has no object to aim at.
  auto* component = dynamic_cast<engine::Component*>(buttons[at]);
  return component != nullptr ? &component->game_object() : nullptr;
}

}  // namespace corvane
