#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/encounter/action_skin_type.h"
#include "foundation/encounter/enemy_types.h"

namespace engine {
class ContentNode;
class Random;
}

namespace corvane {

// One enemy template, as content describes it.
struct EnemyConfig {
  std::string id;
  EnemyType type = EnemyType::Worm;
  // The picture of the special-ability icon (the template's "Indication" object).
  std::string Indication = "special_icon";
  // The special countdown, 0 or more; only the boss template's value is used.
  int chance_to_spacial = 0;
  ActionSkinType gun_skin = ActionSkinType::DefaultGun;
  ActionSkinType shield_skin = ActionSkinType::DefaultShield;
  ActionSkinType load_skin = ActionSkinType::DefaultAmmo;
  EnemyBehaviorName enemy_behavior_name = EnemyBehaviorName::None;
  std::string sprite;

  void GetEnemyActionSkins(ActionSkinType& gun, ActionSkinType& shield, ActionSkinType& load) const {
    gun = gun_skin;
    shield = shield_skin;
    load = load_skin;
  }
  const std::string& GetSprite() const { return sprite; }
  const std::string& GetIndication() const { return Indication; }
};

// One wanted's enemies.
struct EnemyBundle {
  std::string wanted;
  bool is_random_order = true;
  std::vector<EnemyConfig> enemylist;
  EnemyConfig enemy_boss;
  std::vector<std::string> saga_boss_transition;
  std::vector<std::string> first_encounter;
  std::vector<std::string> revange;
  std::vector<std::string> win_revisit;

  const std::vector<EnemyConfig>& GetEnemyList() const { return enemylist; }
  const EnemyConfig& GetBoss() const { return enemy_boss; }
  const std::vector<std::string>& GetBossIntroSprites() const { return saga_boss_transition; }
  bool isRandomOrder() const { return is_random_order; }
  // Each a uniform draw from its list; empty text for an empty list.
  std::string GetBossFirstEncounterSentance(engine::Random& random) const;
  std::string GetBossRevangeSentance(engine::Random& random) const;
  std::string GetBossWinVisitSentance(engine::Random& random) const;
};

// The enemy templates and the bundles keyed by the wanted's name.
struct EnemyContent {
  static constexpr const char* kFileName = "enemies.json";

  std::map<std::string, EnemyConfig> templates;
  std::map<std::string, EnemyBundle> bundles;

  const EnemyBundle* FindBundle(const std::string& wanted) const;
  const EnemyConfig* FindTemplate(const std::string& id) const;
};

// Reads and validates an enemies file; every fault raises engine::ContentError naming the file
// and the field.
EnemyContent LoadEnemyContent(const std::string& path);
EnemyContent ParseEnemyContent(const engine::ContentNode& root);
// One template record (also the inline template of a replay scenario).
EnemyConfig ParseEnemyConfig(const engine::ContentNode& node);

}  // namespace corvane
