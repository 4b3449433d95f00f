#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/enemy/action_speach_bubble.h"
#include "duel/enemy/enemy_interaction_text.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/indication/encounter_slider_indication.h"
#include "duel/screen/ammo_controller.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/routine.h"
#include "foundation/audio/audio_source_type.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/interfaces/action_skin_catalogue.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterEnemy;
class EncounterEntity;

// One visible effect the indication started: a copy made, a flight, a camera shake. Raised as it
// is asked for (a delayed effect carries its delay), for replays and checks of the sequence.
struct IndicationRecord {
  enum class Kind { Spawn, Flight, Shake };
  Kind kind = Kind::Spawn;
  std::string what;           // the copied template's name, or the flying icon's
  std::string sprite;         // a copy's picture
  engine::Vec3 position;      // where a copy appears, or where a flight ends
  double time_ms = 0;         // a flight's length
  double wait_ms = 0;         // a flight's wait, or the delay of a delayed copy or shake
  float magnitude = 0;        // a shake's values
  float roughness = 0;
  float fade_in = 0;
  float fade_out = 0;
};

// What a booster looks and sounds like on the enemy's indication icon.
struct BoosterIndication {
  std::string sprite;
  std::optional<AudioSourceType> sound;
};

// Plays each turn of a duel once both actions are known: the lamps and sliders, each side's
// action icon, bullets, load particles, shield bursts and explosions between the scene's anchors,
// camera shakes, hearts drawn empty or full before the rules take them, the counters refreshed,
// and a line from the enemy. Also the enemy's pre-turn specials, its end-of-duel line and the
// online waiting look.
class EncounterActionIndicator : public engine::Component,
                                 public EncounterActionIndicatorInterface {
 public:
  static constexpr std::string_view kObjectName = "EncounterActionIndicator";
  // Milliseconds: the base wait before a bullet flies, and the extra wait of the enemy's bullet.
  float indication_timing = 0;
  float indication_enemy_delay = 500;

  // Templates: inactive objects, copied where they are needed.
  engine::Ref<engine::GameObject> shield_sprite;
  engine::Ref<engine::GameObject> load_sprite;
  engine::Ref<engine::GameObject> shoot_sprite;
  engine::Ref<engine::GameObject> enemy_booster_sprite;
  engine::Ref<engine::GameObject> player_shield_sprite;
  engine::Ref<engine::GameObject> player_load_sprite;
  engine::Ref<engine::GameObject> player_shoot_sprite;
  engine::Ref<engine::GameObject> player_booster_sprite;
  engine::Ref<engine::GameObject> shoot_particle;
  engine::Ref<engine::GameObject> ammo_particle;
  engine::Ref<engine::GameObject> shield_particle;
  engine::Ref<engine::GameObject> explosion_small;
  engine::Ref<engine::GameObject> empty_indication;
  engine::Ref<engine::GameObject> skin_shoot_particle;
  engine::Ref<engine::GameObject> skin_shield_particle;
  engine::Ref<engine::GameObject> skin_explosion_small;
  engine::Ref<engine::GameObject> chain_particle;
  engine::Ref<engine::GameObject> shoot_blueprint;
  engine::Ref<engine::GameObject> load_blueprint;
  engine::Ref<engine::GameObject> shield_blueprint;

  engine::Ref<engine::GameObject> player_icon_pos;
  engine::Ref<engine::GameObject> enemy_icon_pos;
  // The point the player's bullets hit; the "MoodAncor" object replaces it every turn.
  engine::Ref<engine::GameObject> enemy_pos;

  // Wired at start-up from the duel's sides when the scene leaves them empty.
  Wired<HealthPointsInterface> enemy_hp;
  Wired<HealthPointsInterface> player_hp;
  engine::Ref<engine::ClipPlayer> enemy_color;  // holds "EnemyHItanimation"
  engine::Ref<AmmoController> enemy_ammo;
  engine::Ref<AmmoController> player_ammo;
  engine::Ref<AmmoController> player_boosters;

  engine::Ref<EnemyInteractionText> ingame_text;
  engine::Ref<ActionSpeachBubble> speach_bubble;
  // Percent; grows by 25 a turn in a boss battle.
  float chance_to_speak = 100;

  Wired<WantedControllerInterface> wanted_controller;
  engine::Ref<EncounterEntity> encounter_entity;  // whose action groups are read
  EncounterAction player_current_action = EncounterAction::None;
  EncounterAction enemy_current_action = EncounterAction::None;

  Wired<EncounterButtonControllerInterface> encounter_button_controller;
  engine::Ref<EncounterSliderIndication> indication_slider;
  engine::Ref<EncounterSliderIndication> enemy_indication_slider;

  engine::Ref<EncounterEntity> encounter_player;
  engine::Ref<EncounterEnemy> encounter_enemy;

  // The sides' sounds; none plays nothing.
  std::optional<AudioSourceType> player_shoot_audio = AudioSourceType::Shoot;
  std::optional<AudioSourceType> player_shield_audio = AudioSourceType::ShieldBlock;
  std::optional<AudioSourceType> player_explotion_audio;
  std::optional<AudioSourceType> player_booster_audio;
  std::optional<AudioSourceType> enemy_shoot_audio = AudioSourceType::EnemyShoot;
  std::optional<AudioSourceType> enemy_shield_audio = AudioSourceType::EnemyShieldBlock;
  std::optional<AudioSourceType> enemy_explotion_audio;
  std::optional<AudioSourceType> enemy_booster_audio;
  // The sound of the enemy's shield skin, heard when the player's bullet meets it.
  std::optional<AudioSourceType> enemy_shield_skin_audio = AudioSourceType::EnemyShield;

  // Pictures and voices of the boosters' indication icons.
  std::map<BoosterType, BoosterIndication> booster_indications;

  // The skins each side wears, once set; none: the scene's looks and sounds stay.
  std::optional<ActionSkinLook> player_shoot_skin_data;
  std::optional<ActionSkinLook> player_load_skin_data;
  std::optional<ActionSkinLook> player_shield_skin_data;
  std::optional<ActionSkinLook> enemy_shoot_skin_data;
  std::optional<ActionSkinLook> enemy_load_skin_data;
  std::optional<ActionSkinLook> enemy_shield_skin_data;

  bool random_enemy_skin = false;
  bool waiting_for_enemy = false;
  bool set_booster = true;

  // Every copy, flight and shake, as it is asked for.
  engine::Event<const IndicationRecord&> recorded;

  void Start() override;
  // Also called by the enemy side once it has met its enemy, which may come after Start.
  void SetEnemySkins(const EnemyConfig& enemy) override;

  engine::Routine Indicate(EncounterAction player_action, EncounterAction enemy_action,
                           engine::GameObject* special_icon) override;
  void WinLoseSentence(bool win) override;
  // Starts the chain-lock indication on this indicator.
  void ChainIndication(EncounterAction locked_action, engine::GameObject* special_icon) override;
  void IndicateSpecial(EncounterAction locked_action, engine::GameObject* special_icon);
  void IndicateSpecialShowNextAction(EncounterAction next_action) override;
  void IndicateSpecialExtraShoot(ActionIndicationIcon* extra_icon, EncounterAction player_action);
  void IndicateSpecialHealHealth();
  void ClearEnemyText();
  void PlayHitClipPlayer();
  void PlayHitClipEnemy();
  void StartCameraShake(float magnitude, float roughness, float wait_before, float fade_in,
                        float fade_out);
  void StartExplotion(float time, engine::Vec3 pos);
  void ExplosionSmall(float time, engine::Vec3 pos, engine::GameObject* explotion, bool is_player);
  void LoadParticle(engine::GameObject* start_pos, engine::Vec3 end_pos, bool is_player);
  void ShieldParticle(engine::GameObject* start_pos, engine::GameObject* particle, bool is_player);
  void IndicatePlayerWaitingForEnemy(EncounterAction action, bool is_time_out);
  void IndicateEnemyWaitingForPlayer();

  // The next-action hint's jokes, in order.
  static const std::vector<std::string>& Jokes();

 private:
  struct TurnShow;
  // The equipped skins on the player's icons, shot, shield and impact, and their sounds.
  void SetPlayerSkins();
  // The skin's picture on the template's own picture; an empty picture keeps the scene's.
  static void Dress(const engine::Ref<engine::GameObject>& original, const std::string& picture);
  // The steps of Indicate, in order: the lamps and sliders come on, the player's icon, the
  // enemy's icon, the clash of the two, the lamps go out, and the enemy may speak.
  void LightTheLamps(TurnShow& show);
  void ShowPlayerIcon(TurnShow& show);
  void ShowEnemyIcon(TurnShow& show, engine::GameObject* special);
  void PlayClash(TurnShow& show);
  void PutOutTheLamps(const TurnShow& show);
  void SpeakAfterTheTurn(const TurnShow& show);
  // Where a counter's newest bullet sits, or the counter itself when it is empty.
  static engine::Vec3 NewestSlot(const engine::Ref<AmmoController>& counter);

  engine::Routine ChainIndicationRoutine(EncounterAction locked_action,
                                         engine::Ref<engine::GameObject> special_icon);
  engine::Routine ExplosionRoutine(float time, engine::Vec3 pos,
                                   engine::Ref<engine::GameObject> explotion,
                                   std::optional<AudioSourceType> sound);
  engine::Routine ShakeRoutine(float magnitude, float roughness, float wait_before, float fade_in,
                               float fade_out);

  // A copy of `original` at `position` (world units), under `parent` when given; null without a
  // template. Every copy flies, so it always has an icon component.
  ActionIndicationIcon* Spawn(engine::GameObject* original, engine::Vec3 position,
                              engine::GameObject* parent = nullptr);
  // A copy placed where the template stands.
  ActionIndicationIcon* SpawnInPlace(engine::GameObject* original);
  void Fly(ActionIndicationIcon* icon, engine::Vec3 pos, double time_ms, double wait_time_ms);
  void Sound(std::optional<AudioSourceType> kind) const;
  // E(x): the template's impact delay, seconds.
  static float EndDelay(const engine::GameObject* original);
  engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& anchor) const;
  engine::Vec3 PlayerLastHeart() const;
  engine::Vec3 EnemyLastHeart() const;
  bool IsShoot(EncounterAction action) const;
  bool IsLoad(EncounterAction action) const;
  bool IsShield(EncounterAction action) const;
  bool MutualLastShot() const;
  bool IsOnline() const;
  void ChooseEnemyBooster(EncounterAction action);
  void Speak(const std::string& text, float wait_before);
  engine::GameObject* ButtonObjectFor(EncounterAction locked_action) const;

  bool enemy_skins_set_ = false;
};

}  // namespace corvane
