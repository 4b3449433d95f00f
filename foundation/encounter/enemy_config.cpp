/*
 * Turns an enemies file into checked templates and bundles. Templates are parsed first, into a map
 * by id; bundles then name them by id, and each bundle keeps its own copies of the templates it
 * uses. A fault is raised on the node that holds it, so parsing stops at the first one and no
 * half-filled content is returned. The boss lines are drawn at random from a bundle's lists later,
 * when they are asked for.
 */
#include "foundation/encounter/enemy_config.h"

#include <string>

#include "engine/content.h"
#include "engine/random.h"
#include "foundation/store/enum_text.h"

namespace corvane {
namespace {

std::string Draw(const std::vector<std::string>& lines, engine::Random& random) {
  if (lines.empty()) return {};
  // With three lines this asks for Range(0, 3) and needs an index of 0 to 2, so it relies on the
  // upper end being excluded.
  return lines[static_cast<std::size_t>(random.Range(0, static_cast<int>(lines.size())))];
}

// Reads an enumeration stored as a number. An absent member gives the fallback; a present one with
// an unknown number is a fault, not a reason to fall back.
template <class E>
E ReadEnum(const engine::ContentNode& node, std::string_view member, E fallback) {
  const auto field = node.Optional(member);
  if (!field) return fallback;
  const auto value = EnumFromNumber<E>(field->As<long long>());
  if (!value) field->Fail("is not a known number: " + field->Quoted());
  // Only reached with a value, since Fail raises an error and does not return.
  return *value;
}

// A skin by its name; None and unknown names are refused.
ActionSkinType ReadSkin(const engine::ContentNode& node, std::string_view member,
                        ActionSkinType fallback) {
  const auto field = node.Optional(member);
  if (!field) return fallback;
  const std::string name = field->As<std::string>();
  const auto skin = ParseActionSkinType(name);
  // ParseActionSkinType accepts "None" as a name, so None has to be refused separately.
  if (!skin || *skin == ActionSkinType::None) field->Fail("names no skin: \"" + name + "\"");
  return *skin;
}

std::vector<std::string> ReadTexts(const engine::ContentNode& node, std::string_view member) {
  return node.GetOr<std::vector<std::string>>(member, {});
}

const EnemyConfig& Resolve(const EnemyContent& content, const engine::ContentNode& reference) {
  const auto id = reference.As<std::string>();
  const EnemyConfig* found = content.FindTemplate(id);
  if (found == nullptr) reference.Fail("names no enemy template: " + reference.Quoted());
  return *found;
}

}  // namespace

std::string EnemyBundle::GetBossFirstEncounterSentance(engine::Random& random) const {
  return Draw(first_encounter, random);
}
std::string EnemyBundle::GetBossRevangeSentance(engine::Random& random) const {
  return Draw(revange, random);
}
std::string EnemyBundle::GetBossWinVisitSentance(engine::Random& random) const {
  return Draw(win_revisit, random);
}

// Gives nullptr for an unknown wanted, otherwise a pointer into the map, valid only while this
// content keeps the entry.
const EnemyBundle* EnemyContent::FindBundle(const std::string& wanted) const {
  const auto found = bundles.find(wanted);
  return found == bundles.end() ? nullptr : &found->second;
}

const EnemyConfig* EnemyContent::FindTemplate(const std::string& id) const {
  const auto found = templates.find(id);
  return found == templates.end() ? nullptr : &found->second;
}

EnemyConfig ParseEnemyConfig(const engine::ContentNode& node) {
  EnemyConfig config;
  config.id = node.Get<std::string>("id");
  if (config.id.empty()) node["id"].Fail("is empty");
  // Passing the config's current value as the fallback keeps the defaults in one place, the
  // struct: an absent "type" leaves Worm.
  config.type = ReadEnum(node, "type", config.type);
  config.Indication = node.GetOr<std::string>("Indication", config.Indication);
  if (const auto countdown = node.Optional("chance_to_spacial")) {
    config.chance_to_spacial = countdown->As<int>();
    if (config.chance_to_spacial < 0) countdown->Fail("is negative");
  }
  config.gun_skin = ReadSkin(node, "gun_skin", config.gun_skin);
  config.shield_skin = ReadSkin(node, "shield_skin", config.shield_skin);
  config.load_skin = ReadSkin(node, "load_skin", config.load_skin);
  config.enemy_behavior_name = ReadEnum(node, "enemy_behavior_name", config.enemy_behavior_name);
  // None is the default and passes, even when written as 0; the other numbers that pass are 1 to
  // 4. A 5 is a known number, so ReadEnum lets it through and it is refused here.
  if (config.enemy_behavior_name != EnemyBehaviorName::None &&
      !IsLiveBehavior(config.enemy_behavior_name)) {
    node["enemy_behavior_name"].Fail("names a behaviour that drives no enemy (use 0 to 4)");
  }
  config.sprite = node.GetOr<std::string>("sprite", config.sprite);
  return config;
}

EnemyContent ParseEnemyContent(const engine::ContentNode& root) {
  EnemyContent content;
  const engine::ContentNode enemies = root["enemies"];
  if (!enemies.is_array()) enemies.Fail("is not a list");
  if (enemies.size() == 0) enemies.Fail("is empty");
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    EnemyConfig config = ParseEnemyConfig(enemies.At(i));
    if (content.templates.contains(config.id)) {
      enemies.At(i)["id"].Fail("repeats the template \"" + engine::Excerpt(config.id) + "\"");
    }
    // The map entry copies the id as its key before the config is moved, because a pair builds its
    // first member before its second.
    content.templates.emplace(config.id, std::move(config));
  }

  const engine::ContentNode bundles = root["bundles"];
  if (!bundles.is_array()) bundles.Fail("is not a list");
  // Every duel takes its enemies from a bundle.
  if (bundles.size() == 0) bundles.Fail("is empty");
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    const engine::ContentNode node = bundles.At(i);
    EnemyBundle bundle;
    bundle.wanted = node.Get<std::string>("wanted");
    if (content.bundles.contains(bundle.wanted)) {
      node["wanted"].Fail("repeats the bundle of \"" + engine::Excerpt(bundle.wanted) + "\"");
    }
    bundle.is_random_order = node.GetOr<bool>("is_random_order", bundle.is_random_order);
    const engine::ContentNode list = node["enemylist"];
    if (!list.is_array()) list.Fail("is not a list");
    if (list.size() == 0) list.Fail("is empty");
    for (std::size_t j = 0; j < list.size(); ++j) {
      bundle.enemylist.push_back(Resolve(content, list.At(j)));
    }
    const auto boss = node.Optional("enemy_boss");
    // A boss written as null is treated like a missing one, and the fault is reported on the whole
    // bundle.
    if (!boss || boss->json().is_null()) node.Fail("has no enemy_boss");
    bundle.enemy_boss = Resolve(content, *boss);
    bundle.saga_boss_transition = ReadTexts(node, "saga_boss_transition");
    bundle.first_encounter = ReadTexts(node, "first_encounter");
    bundle.revange = ReadTexts(node, "revange");
    bundle.win_revisit = ReadTexts(node, "win_revisit");
    content.bundles.emplace(bundle.wanted, std::move(bundle));
  }
  return content;
}

EnemyContent LoadEnemyContent(const std::string& path) {
  return ParseEnemyContent(engine::LoadContent(path));
}

}  // namespace corvane
