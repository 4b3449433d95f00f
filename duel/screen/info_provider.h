#pragma once

#include <string>

#include "engine/content.h"
#include "engine/math.h"
#include "engine/object.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

inline constexpr const char* kInfoPanelContentFile = "info_panel.json";

// The names, texts, icons and colours of the enemies' traits (their behaviour) and specials
// (their type). The texts are the game's own; the pictures and colours come from the content
// file "info_panel.json", applied by Load. No icon is an empty name; no colour is white.
class InfoProvider : public engine::Component {
 public:
  std::string balance = "trait_balance";
  std::string loader = "trait_loader";
  std::string aggresive = "trait_aggresive";
  std::string chicken = "trait_chicken";
  std::string chain = "special_chain";
  std::string kindbot = "special_kindbot";
  std::string heal = "special_heal";
  std::string aura = "special_aura";
  std::string double_damage = "special_double_damage";
  std::string double_load = "special_double_load";
  std::string extra_bullets = "special_extra_bullets";

  engine::Color balance_color = engine::Color::FromRgb24(0x9300FF);
  engine::Color aggresive_color = engine::Color::FromRgb24(0xFF4F00);
  engine::Color chicken_color = engine::Color::FromRgb24(0x21B9FF);
  engine::Color loader_color = engine::Color::FromRgb24(0xFFD412);
  engine::Color chain_color = engine::Color::FromRgb24(0x8A8A8A);
  engine::Color double_damage_color = engine::Color::FromRgb24(0xD8343F);
  engine::Color heal_color = engine::Color::FromRgb24(0x3EBF5A);
  engine::Color aura_color = engine::Color::FromRgb24(0x7FE0D0);
  engine::Color kind_robot_color = engine::Color::FromRgb24(0xF2A7C8);
  engine::Color double_reload_color = engine::Color::FromRgb24(0xE8C547);

  // Every member is optional; a present one of the wrong kind is an error naming file and field.
  void Load(const engine::ContentNode& content);

  static std::string GetTraitName(EnemyBehaviorName behaviour);
  static std::string GetTraitText(EnemyBehaviorName behaviour);
  std::string GetTraitSprite(EnemyBehaviorName behaviour) const;
  engine::Color GetTraitColor(EnemyBehaviorName behaviour) const;
  static std::string GetSpecialName(EnemyType type);
  static std::string GetSpecialText(EnemyType type);
  std::string GetSpecialSprite(EnemyType type) const;
  engine::Color GetSpecialColor(EnemyType type) const;
};

}  // namespace corvane
