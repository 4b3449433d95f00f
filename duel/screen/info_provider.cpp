/*
 * Supplies the info panel with a name, text, sprite name and colour for an enemy's behaviour and
 * for its type. Names and texts are fixed in static methods that need no instance; sprites and
 * colours are members with defaults that Load overwrites from content, so Load has to run before
 * the getters for content values to show. Each getter is a switch that answers an unlisted value
 * with an empty string or a default colour instead of failing.
 */
#include "duel/screen/info_provider.h"

#include <cstdint>
#include <filesystem>

#include "engine/engine.h"

namespace corvane {
namespace {

using B = EnemyBehaviorName;
using T = EnemyType;

// Reads a colour written as '#' and six hex digits: "#9300FF" loses its first character and
// "9300FF" is parsed in base 16 to 0x9300FF. Bad input is reported through the node, so that the
// error can point at the place in the content.
engine::Color ReadColor(const engine::ContentNode& node) {
  const std::string text = node.As<std::string>();
  if (text.size() != 7 || text[0] != '#') node.Fail("is not a colour of the form #RRGGBB");
  try {
    // stoul stops quietly at the first character it can't use, so the number of characters read is
    // checked as well. "#12345G" has the right length but stops after 5 of 6, and fails here
    // instead of passing as 0x12345.
    std::size_t used = 0;
    const unsigned long rgb = std::stoul(text.substr(1), &used, 16);
    if (used != 6) node.Fail("is not a colour of the form #RRGGBB");
    return engine::Color::FromRgb24(static_cast<std::uint32_t>(rgb));
  } catch (const std::logic_error&) {
    node.Fail("is not a colour of the form #RRGGBB");
  }
}

}  // namespace

// Overwrites only what the content names. A missing group or entry leaves the member as it was,
// which is its default on a first load and the earlier value on a later one.
void InfoProvider::Load(const engine::ContentNode& content) {
  if (const auto sprites = content.Optional("sprites")) {
    // Each pair ties a content key to the member it fills. The first one spells out std::pair
    // because the type of the whole brace list is deduced from it. A new member needs a pair here,
    // or the content can't reach it.
    for (auto [name, field] : {std::pair{"balance", &balance}, {"loader", &loader},
                               {"aggresive", &aggresive}, {"chicken", &chicken},
                               {"chain", &chain}, {"kindbot", &kindbot}, {"heal", &heal},
                               {"aura", &aura}, {"double_damage", &double_damage},
                               {"double_load", &double_load}, {"extra_bullets", &extra_bullets}}) {
      *field = sprites->GetOr<std::string>(name, *field);
    }
  }
  if (const auto colors = content.Optional("colors")) {
    for (auto [name, field] :
         {std::pair{"balance_color", &balance_color}, {"aggresive_color", &aggresive_color},
          {"chicken_color", &chicken_color}, {"loader_color", &loader_color},
          {"chain_color", &chain_color}, {"double_damage_color", &double_damage_color},
          {"heal_color", &heal_color}, {"aura_color", &aura_color},
          {"kind_robot_color", &kind_robot_color},
          {"double_reload_color", &double_reload_color}}) {
      // ReadColor runs only for a key that is present, so a missing colour is no error while a
      // malformed one is.
      if (const auto node = colors->Optional(name)) *field = ReadColor(*node);
    }
  }
}

std::string InfoProvider::GetTraitName(EnemyBehaviorName behaviour) {
  switch (behaviour) {
    case B::Balanced: return "Wild Card";
    case B::Loader: return "Bullet Hoarder";
    case B::Aggressive: return "Trigger Happy";
    case B::Chicken: return "Chicken";
    default: return {};
  }
}

// The colour tags are part of the fixed text and match the default trait colours, such as 9300FF
// for Balanced. A colour changed through Load alters what GetTraitColor returns but not these
// tags.
std::string InfoProvider::GetTraitText(EnemyBehaviorName behaviour) {
  switch (behaviour) {
    case B::Balanced: return "They're too wild to care! \r\n<color=#9300FF>Enemy has no strategy";
    case B::Loader: return "They just love bullets! \r\n<color=#FFD412>More likely to LOAD";
    case B::Aggressive: return "They just love SHOOTING! \r\n<color=#FF4F00>More likely to SHOOT";
    case B::Chicken: return "They don't like getting hurt \r\n<color=#21B9FF>More likely to BLOCK";
    default: return {};
  }
}

std::string InfoProvider::GetTraitSprite(EnemyBehaviorName behaviour) const {
  switch (behaviour) {
    case B::Balanced: return balance;
    case B::Loader: return loader;
    case B::Aggressive: return aggresive;
    case B::Chicken: return chicken;
    default: return {};
  }
}

engine::Color InfoProvider::GetTraitColor(EnemyBehaviorName behaviour) const {
  switch (behaviour) {
    case B::Balanced: return balance_color;
    case B::Loader: return loader_color;
    case B::Aggressive: return aggresive_color;
    case B::Chicken: return chicken_color;
    default: return {};
  }
}

std::string InfoProvider::GetSpecialName(EnemyType type) {
  switch (type) {
    case T::ChainBoss: return "Banjo's Chain";
    case T::Robots: return "Double Bullet";
    case T::ScripedRobots: return "Kindness";
    case T::AlienShield: return "Aura Shield";
    case T::LoadExtraTwoBullets: return "Triple Bullet";
    case T::Healing: return "Healing";
    case T::DoubleDamage: return "Double Damage";
    default: return {};
  }
}

std::string InfoProvider::GetSpecialText(EnemyType type) {
  switch (type) {
    case T::ChainBoss: return "Locks a random action for one turn";
    case T::Robots: return "Loads two bullets in one turn. This is bad news";
    case T::ScripedRobots: return "Aww... This Outlaw is honest. \r\nTells you their next move";
    case T::AlienShield: return "Deflects shots for one turn \r\nIf you shoot, you get hurt";
    case T::LoadExtraTwoBullets: return "Loads THREE bullets in one turn! This is very bad news";
    case T::Healing: return "Blocks and heals one life. \r\nAnnoys one Sheriff";
    case T::DoubleDamage: return "Shoots once, hurts you twice. \r\nYikes!";
    default: return {};
  }
}

// Robots and LoadExtraTwoBullets share one picture, so replacing extra_bullets in the content
// changes both. A new special needs a case in all four GetSpecial switches, since a forgotten one
// yields an empty value without any error.
std::string InfoProvider::GetSpecialSprite(EnemyType type) const {
  switch (type) {
    case T::ChainBoss: return chain;
    case T::Robots: return extra_bullets;
    case T::ScripedRobots: return kindbot;
    case T::AlienShield: return aura;
    case T::LoadExtraTwoBullets: return extra_bullets;
    case T::Healing: return heal;
    case T::DoubleDamage: return double_damage;
    default: return {};
  }
}

engine::Color InfoProvider::GetSpecialColor(EnemyType type) const {
  switch (type) {
    case T::ChainBoss: return chain_color;
    case T::Robots: return double_reload_color;
    case T::ScripedRobots: return kind_robot_color;
    case T::AlienShield: return aura_color;
    case T::LoadExtraTwoBullets: return double_reload_color;
    case T::Healing: return heal_color;
    case T::DoubleDamage: return double_damage_color;
    default: return {};
  }
}

}  // namespace corvane
