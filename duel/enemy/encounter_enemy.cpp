/*
 * Sets up the opponent of a duel and decides what it does each turn. Start places the figure and
 * gives it a behaviour and hearts, either from the online opponent or from the current wanted's
 * list. Before a turn, PreTurnRoutine makes one roll, lets the behaviour pick next_action and lets
 * the enemy's type turn that into a special. Once the player's choice is known,
 * PostPlayerChoiceActionProcess may swap the action in the player's favour, unless
 * force_special_action protects it. The outcome then drives the mood, and the turn's end clears
 * the shielding hint.
 */
#include "duel/enemy/encounter_enemy.h"

#include <algorithm>

#include "duel/enemy/enemy_mood_display.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/screen/duel_audio.h"
#include "duel/turn/encounter_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/interfaces/online_opponent.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

namespace {

// A type of its own, because the session storage is looked up by type.
struct SeenEnemies {
  std::vector<int> indices;
};

}  // namespace

// The list belongs to the engine's session and not to this component, so an enemy built later in
// the same session still knows which indices were met.
std::vector<int>& EncounterEnemy::seen_enemies_ix() const {
  return engine().Session<SeenEnemies>().indices;
}

engine::Random& EncounterEnemy::random() const { return engine().platform().random(); }

// The order matters: the wanted controller is needed by all that follows, and the enemy must be
// chosen before its skins are handed to the indicator. A merchant stop leaves early, with no
// skins, hearts or special chance set.
void EncounterEnemy::Start() {
  wanted_controller = Find<WantedControllerInterface>(engine());
  if (EncounterController::IsMultiplayer(engine())) {
    if (ammo) ammo->MultiplayerPosition();
    if (shield) shield->MultiplayerPosition();
    if (health) health->SetCentering(false);
  }
  onboarding_controller = Find<OnboardingControllerInterface>(engine());
  if (onboarding_controller && !onboarding_controller->IsOnboardingDone() && wanted_controller) {
    in_onboarding = true;
    scripted_action_list = onboarding_controller->GetEnemyScriptedActionList(
        wanted_controller->GetWantedType(), wanted_controller->GetStage());
    behavior_name = onboarding_controller->GetEnemyTrait(wanted_controller->GetWantedType(),
                                                         wanted_controller->GetStage());
    if (behavior_name != EnemyBehaviorName::None) {
      behavior = EnemyBehaviorList::GetBehaviorByName(behavior_name);
    }
  }
  if (!wanted_controller) {
    engine::Log::Warning("The enemy found no WantedController: no enemy is placed");
    return;
  }
  if (EncounterController::IsMultiplayer(engine())) {
    LoadOnlineOpponent();
  } else {
    LoadSinglePlayerEnemy();
    if (type == EnemyType::Merchant && !chosen_enemy_config) return;
  }
  if (chosen_enemy_config && action_indicator) {
    action_indicator->SetEnemySkins(*chosen_enemy_config);
  }
  // The same number is used for the count and the maximum, so the enemy starts with a full row.
  const int hearts = wanted_controller->GetEnemyHpForCurrentStage();
  if (health) {
    health->SetCount(hearts);
    health->SetMaxHealth(hearts);
  }
  favor_the_player_pct = wanted_controller->GetFavorThePlayerPct();
  // The chance comes from the wanted's boss entry even when an ordinary enemy is placed. The
  // boss_chance_to_spacial_ copy keeps the full value, while chance_tolock counts down from it.
  boss_chance_to_spacial_ = wanted_controller->GetWantedBoss().chance_to_spacial;
  chance_tolock = boss_chance_to_spacial_;
}

void EncounterEnemy::LoadOnlineOpponent() {
  // The opponent's avatar comes with the online duel; it has no special ability and no behaviour.
  type = EnemyType::Worm;
  // The cast gives null both when there is no controller and when the controller is not an online
  // one; in either case no figure is placed.
  auto* online = dynamic_cast<OnlineOpponentInterface*>(Find<EncounterController>(engine()));
  if (online == nullptr) return;
  const EnemyConfig config = online->GetOpponentTemplate();
  PlaceTemplate(config);
  chosen_enemy_config = config;
  if (mood_display) mood_display->SetAncorPos(engine().FindWithTag(EnemyMoodDisplay::kAnchorTag));
}

// Chooses the enemy in two steps, first which one and then how it behaves. A pending revive
// overrides both: the saved index is used for ordinary stages and the saved behaviour for bosses
// too.
void EncounterEnemy::LoadSinglePlayerEnemy() {
  engine::Preferences& preferences = engine().platform().preferences();
  std::optional<EnemySave> revive;
  if (preferences.GetInt(kReviveSavedEnemyPref, 0) == 1) {
    // The flag is removed before the save is read, so it works once only, even if reading fails.
    preferences.DeleteKey(kReviveSavedEnemyPref);
    try {
      revive = EnemySaveSerializer(engine()).LoadOrDefault();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not read the enemy to meet again: ") + error.what());
      // A default save still counts as a revive, so the index comes from it and no new save is
      // written below.
      revive = EnemySave{};
    }
  }

  const EnemyConfig* chosen = nullptr;
  if (wanted_controller->IsBossBattle()) {
    enemy_ix_ = 0;
    chosen = &wanted_controller->GetWantedBoss();
  } else if (wanted_controller->IsMerchant()) {
    type = EnemyType::Merchant;
    return;
  } else {
    const std::vector<EnemyConfig>& list = wanted_controller->GetWantedEnemies();
    const int count = static_cast<int>(list.size());
    if (count == 0) {
      engine::Log::Error("The wanted \"" + wanted_controller->GetWantedType() + "\" has no enemies");
      return;
    }
    if (revive) {
      // The list may be shorter than the saved index expects: index 5 in a list of 3 becomes 2.
      enemy_ix_ = std::clamp(revive->enemy_ix_in_bundle, 0, count - 1);
    } else {
      enemy_ix_ = ChooseEnemyIndex(count);
    }
    // Revived enemies are recorded as well, so the same one may appear twice in the list.
    seen_enemies_ix().push_back(enemy_ix_);
    chosen = &list[static_cast<std::size_t>(enemy_ix_)];
  }

  PlaceTemplate(*chosen);
  chosen_enemy_config = *chosen;
  type = chosen->type;

  // The behaviour is taken from the save if it is still a live one, then from the enemy's config,
  // and otherwise drawn at random. If none of these yields a behaviour object, Balanced is used,
  // so that PickAction has something to call.
  if (revive && IsLiveBehavior(revive->behavior_name)) {
    behavior_name = revive->behavior_name;
    behavior = EnemyBehaviorList::GetBehaviorByName(behavior_name);
  } else if (chosen->enemy_behavior_name != EnemyBehaviorName::None) {
    behavior_name = chosen->enemy_behavior_name;
    behavior = EnemyBehaviorList::GetBehaviorByName(behavior_name);
  } else {
    std::tie(behavior_name, behavior) = EnemyBehaviorList::GetRandomBehavior(random());
  }
  if (!behavior) {
    behavior_name = EnemyBehaviorName::Balanced;
    behavior = EnemyBehaviorList::GetBehaviorByName(behavior_name);
  }
  // Stores the index and the behaviour finally settled on, which is why it comes after the
  // fallback. On a revive the save is left as it was.
  if (!revive) SaveEnemyForRevive(engine(), EnemySave{enemy_ix_, behavior_name});
  if (mood_display) mood_display->SetAncorPos(engine().FindWithTag(EnemyMoodDisplay::kAnchorTag));
}

// Needs a count of at least 1. In fixed order, stage 1 takes index 0, and a stage beyond the list
// falls back to index 0. In random order, enemies not yet met in this session are preferred.
int EncounterEnemy::ChooseEnemyIndex(int count) {
  if (!wanted_controller->GetWantedEnemiesIsRandomOrder()) {
    const int index = wanted_controller->GetStage() - 1;
    return index >= 0 && index < count ? index : 0;
  }
  std::vector<int>& seen = seen_enemies_ix();
  // Once the list is as long as the bundle, all but the latest entry are dropped, so a new round
  // does not open with the enemy just met. With 3 enemies and seen {0, 2, 1}, only {1} stays and
  // the draw is between 0 and 2.
  if (static_cast<int>(seen.size()) >= count) seen.erase(seen.begin(), seen.end() - 1);
  const auto already_seen = [&seen](int index) {
    return std::find(seen.begin(), seen.end(), index) != seen.end();
  };
  int index = random().Range(0, count);
  // The size test guarantees an end: fewer entries than enemies means at least one index is still
  // unseen. With a single enemy already seen, the test fails at once and index 0 is repeated.
  while (already_seen(index) && static_cast<int>(seen.size()) < count) {
    index = random().Range(0, count);
  }
  return index;
}

// Builds the figure under the renderer object, or under the enemy's own object when none is wired.
// The config is captured by value, so the builder does not depend on the caller's copy.
void EncounterEnemy::PlaceTemplate(const EnemyConfig& config) {
  if (!renderer) renderer = &game_object();
  engine::GameObject& placed = engine().Instantiate(
      [config](engine::GameObject& object) {
        if (!config.sprite.empty()) object.AddComponent<engine::SpriteRenderer>().sprite = config.sprite;
        // The special's badge sits on the figure's upper corner.
        engine::GameObject& icon = object.engine().CreateObject("Indication", &object);
        // GetSpecialIcon looks this child up by the name "Indication", so the two names must stay
        // the same.
        icon.transform().position = {0.42f, 0.42f, 0};
        icon.transform().scale = {0.3f, 0.3f, 1};
        icon.AddComponent<engine::SpriteRenderer>().sprite = config.Indication;
      },
      *renderer, config.id);
  placed_enemy_ = &placed;
}

// The pointer refers to the enemy's own copy, so it must not outlive this component. It is null
// until an enemy has been chosen, and stays null at a merchant stop.
const EnemyConfig* EncounterEnemy::GetCurrentEnemyConfig() const {
  return chosen_enemy_config ? &*chosen_enemy_config : nullptr;
}

engine::GameObject* EncounterEnemy::GetSpecialIcon() const {
  engine::GameObject* placed = placed_enemy_.get();
  return placed != nullptr ? placed->FindChild("Indication") : nullptr;
}

// Scripted turns count from 0: with a list of 3, turns 0 to 2 come from the script and turn 3 uses
// the action picked by PreTurnRoutine. The caller learns through is_scripted which it was.
EncounterAction EncounterEnemy::GetNextAction(int turn_number, bool& is_scripted) const {
  if (!scripted_action_list.empty() && turn_number >= 0 &&
      turn_number <= static_cast<int>(scripted_action_list.size()) - 1) {
    is_scripted = true;
    return scripted_action_list[static_cast<std::size_t>(turn_number)];
  }
  is_scripted = false;
  return next_action;
}

// Prepares next_action for the coming turn. The one roll is shared by the chain boss and the other
// specials, and 0 is the hit.
void EncounterEnemy::PreTurnRoutine(bool player_lost, bool enemy_lost) {
  // The range shrinks every turn, so a hit is certain before it starts over. From 3, the rolls are
  // out of 3, then 2, then 1, which can only give 0, and then the count returns to 3. A chance of
  // 0 makes every roll a hit.
  if (chance_tolock <= 0) chance_tolock = boss_chance_to_spacial_;
  const int roll = chance_tolock > 0 ? random().Range(0, chance_tolock) : 0;
  --chance_tolock;

  // The chain special comes before the action is picked, and is skipped once either side has lost.
  if (type == EnemyType::ChainBoss && !player_lost && !enemy_lost) ChainBossSpecial(roll);
  ProcessActionAvailability();
  if (EncounterController::IsMultiplayer(engine())) return;
  if (!behavior) return;  // a merchant stop: nothing to pick
  PickAction();
  ApplySpecials(roll);
}

// Chains from the turn before are released first, whatever the roll, so a lock holds for one turn
// unless it is drawn again. The laugh is shown on a hit even if no lock follows.
void EncounterEnemy::ChainBossSpecial(int roll) {
  EncounterPlayer* side = player.get();
  if (side == nullptr) return;
  side->UnlockChains();
  if (roll != 0) return;
  ApplyMood(EnemyMoodType::Laughing);
  const int performable = static_cast<int>(side->CanPerformAction(EncounterAction::Load)) +
                          static_cast<int>(side->CanPerformAction(EncounterAction::Shield)) +
                          static_cast<int>(side->CanPerformAction(EncounterAction::Shoot));
  // With two performable actions, locking one still leaves the player a move. The draw covers all
  // three, so it can also fall on an action that was not performable anyway.
  if (performable < 2 || side->GetShieldUses() < 1) return;
  static constexpr EncounterAction kChoices[] = {EncounterAction::Load, EncounterAction::Shield,
                                                 EncounterAction::Shoot};
  const EncounterAction locked = kChoices[random().Range(0, 3)];
  if (action_indicator) action_indicator->ChainIndication(locked, GetSpecialIcon());
  side->LockAction(locked, true);
}

void EncounterEnemy::PickAction() {
  const EncounterPlayer* side = player.get();
  // A player without bullets cannot shoot, so a shield would be wasted. The hint stays set until
  // TurnEndTick, because the swap after the player's choice reads it too.
  if (side == nullptr || side->GetBullets() == 0) should_not_shield = true;
  next_action = behavior->PickAction(random(), can_shield, should_not_shield, can_load, can_shoot,
                                     previous_action, previous_adversary_action);
}

// Replaces the picked action when the type's condition holds. Setting force_special_action keeps
// PostPlayerChoiceActionProcess from swapping the result away.
void EncounterEnemy::ApplySpecials(int roll) {
  const int bullets = GetBullets();
  switch (type) {
    case EnemyType::ScripedRobots:
      // The player has been shown this action, so it is always forced; a later swap would make the
      // indication false.
      force_special_action = true;
      if (action_indicator) action_indicator->IndicateSpecialShowNextAction(next_action);
      break;
    case EnemyType::AlienShield:
      // The deflect needs a hit, a shield use, a turn other than 0 and two ordinary turns since
      // the last special. Unlike the cases below, it replaces whatever action was picked.
      if (roll == 0 && shield_uses >= 1 && turn != 0 && turns_since_last_special >= 2) {
        force_special_action = true;
        ApplyMood(EnemyMoodType::Shield);
        next_action = EncounterAction::BoosterDeflect;
      }
      break;
    case EnemyType::DoubleDamage:
      // Only a picked shot is upgraded, and only with two bullets or more; with one it stays a
      // plain Shoot.
      if (next_action == EncounterAction::Shoot && bullets >= 2) {
        next_action = EncounterAction::DoubleDamage;
        force_special_action = true;
      }
      break;
    case EnemyType::LoadExtraTwoBullets:
      if (next_action == EncounterAction::Load && bullets <= 1) {
        next_action = EncounterAction::ExtraTwoBullets;
        force_special_action = true;
      }
      break;
    case EnemyType::Robots:
      if (roll == 0 && next_action == EncounterAction::Load && bullets != 3) {
        ApplyMood(EnemyMoodType::OverHeat);
        next_action = EncounterAction::ExtraOneBullet;
        force_special_action = true;
      }
      break;
    case EnemyType::Healing:
      // Healing needs a missing heart as well as a hit, and only takes the place of a picked
      // Shield.
      if (health && health->GetCount() < health->GetMaxHealth() && roll == 0 &&
          next_action == EncounterAction::Shield) {
        next_action = EncounterAction::HealandShield;
        force_special_action = true;
      }
      break;
    case EnemyType::Worm:
    case EnemyType::Pinata:
    case EnemyType::ChainBoss:
    case EnemyType::Merchant:
      break;
  }
}

void EncounterEnemy::TurnEndTick(bool player_lost, bool enemy_lost) {
  EncounterEntity::TurnEndTick(player_lost, enemy_lost);
  should_not_shield = false;
}

void EncounterEnemy::DispatchAction(EncounterAction action) {
  EncounterEntity::DispatchAction(action);
  previous_action = action;
}

// Returns the action the enemy will really play. A forced special passes unchanged and restarts
// the count of ordinary turns, which the AlienShield condition reads.
EncounterAction EncounterEnemy::PostPlayerChoiceActionProcess(EncounterAction player_action_type,
                                                              EncounterAction prev_enemy_action) {
  if (force_special_action) {
    force_special_action = false;
    turns_since_last_special = 0;
    return prev_enemy_action;
  }
  ++turns_since_last_special;
  const float r = random().Value();
  // With a percentage of 25, a draw of 0.4 keeps the action and a draw of 0.1 goes on to the swap.
  if (r > favor_the_player_pct / 100.0f) return prev_enemy_action;
  // Each swap suits the player: a shot meets a loading enemy, a load meets a shield, and a shield
  // meets a shot. When the enemy cannot perform the wanted action, the original one stands.
  if (player_action_type == EncounterAction::Shoot) {
    if (can_load) return EncounterAction::Load;
  } else if (player_action_type == EncounterAction::Load) {
    if (can_shield && !should_not_shield) return EncounterAction::Shield;
  } else if (player_action_type == EncounterAction::Shield) {
    if (can_shoot) return EncounterAction::Shoot;
  }
  return prev_enemy_action;
}

// Old moods are cleared before new ones are applied; the other way round, a fresh reaction could
// be wiped in the same call.
void EncounterEnemy::ProcessAdversaryAction(EncounterAction adversary_action) {
  EncounterEntity::ProcessAdversaryAction(adversary_action);
  if (mood_type != EnemyMoodType::None) ++turns_since_mood_change;
  if (turns_since_mood_change >= 3) ClearMood();
  // A Shield mood applied before the turn has age 1 here, so it lasts for that turn only, while
  // other moods last until age 3.
  if (mood_type == EnemyMoodType::ShieldFake ||
      (mood_type == EnemyMoodType::Shield && turns_since_mood_change == 1)) {
    ClearMood();
  }
  if (lost_health_this_turn) {
    // Half of the hits taken cause a reaction, split evenly: a quarter Angry and a quarter Scared.
    if (random().Range(0, 2) == 0) {
      ApplyMood(random().Range(0, 2) == 0 ? EnemyMoodType::Angry : EnemyMoodType::Scared);
    }
  } else if (did_perfect_counter_this_turn) {
    if (random().Range(0, 2) == 0) ApplyMood(EnemyMoodType::Laughing);
  }
  previous_adversary_action = adversary_action;
}

void EncounterEnemy::ApplyMood(EnemyMoodType mood) {
  // Repeating the current mood raises the stage up to 3, and a different mood starts again at 1.
  // The comparison must come before mood_type is overwritten.
  mood_stage = mood == mood_type ? std::min(mood_stage + 1, 3) : 1;
  if (mood_display) mood_display->UpdateDisplay(mood);
  mood_type = mood;
  turns_since_mood_change = 0;
}

void EncounterEnemy::ClearMood() {
  if (mood_display) mood_display->ClearDisplay();
  mood_stage = 1;
  turns_since_mood_change = 0;
}

void EncounterEnemy::SetTrigger(const std::string& trigger) {
  if (engine::Animator* target = animator.get()) target->SetTrigger(trigger);
}

void EncounterEnemy::SpawnAnimation() { SetTrigger("Spawn"); }

void EncounterEnemy::OnDie() {
  // A boss's death makes no sound from here; the animation trigger is sent in both cases.
  if (!(wanted_controller && wanted_controller->IsBossBattle())) {
    PlayDuelSound(engine(), AudioSourceType::EnemyDie);
  }
  ClearMood();
  SetTrigger("Dead");
}

void EncounterEnemy::PlayEnemyActionAnimation(EncounterAction action) {
  // The animator's triggers carry the names of the actions, so renaming an action also means
  // renaming its trigger.
  SetTrigger(std::string(EncounterActionName(action)));
}

void EncounterEnemy::TrunOffSteam() {
  if (engine::ParticleSystem* steam = stream_pr.get()) steam->Stop();
}

void EncounterEnemy::OnEncounterEnd() { ClearMood(); }

void EncounterEnemy::HideAmmo(bool offon) {
  if (!ammo) return;
  if (offon) {
    ammo->HideController();
  } else {
    ammo->DefualtController();
  }
}

void EncounterEnemy::HideShield(bool offon) {
  if (!shield) return;
  if (offon) {
    shield->HideController();
  } else {
    shield->DefualtController();
  }
}

// Several moods share an animation: OverHeat looks like Angry, and a fake shield looks the same as
// a real one, so the animation does not give the bluff away.
void EncounterEnemy::MoodStateEnemy(EnemyMoodType mood) {
  switch (mood) {
    case EnemyMoodType::Scared:
      SetTrigger("Mood_Crying");
      break;
    case EnemyMoodType::Angry:
    case EnemyMoodType::OverHeat:
      SetTrigger("Mood_Angry");
      break;
    case EnemyMoodType::Laughing:
      SetTrigger("Mood_Laughing");
      break;
    case EnemyMoodType::Shield:
    case EnemyMoodType::ShieldFake:
      SetTrigger("Mood_Thinking");
      break;
    case EnemyMoodType::None:
      SetTrigger("Mood_Empty");
      break;
  }
}

}  // namespace corvane
