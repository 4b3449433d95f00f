/*
 * Turns the skin catalogue's JSON into ActionSkinData records and stops at the first fault.
 * LoadActionSkinContent reads the file, ParseActionSkinContent walks the list and checks it as a
 * whole, and ParseSkin checks one record field by field. The name tables translate texts of the
 * file into enum values. A failed check leaves by exception, so a caller gets a complete catalogue
 * or none.
 */
#include <set>
#include <string>

#include "economy/skins/action_skin_data.h"
#include "engine/content.h"

namespace corvane {
namespace {

// Indexed by the number of the SkinUnlockType, so the order must follow the enum: "Gold" stands at
// index 2, the value of SkinUnlockType::Gold.
constexpr std::array<std::string_view, 9> kUnlockNames = {
    "Challenge", "Rv", "Gold", "LootDrop", "Twitter", "Discord", "Pondwick", "RateUs", "NoAds"};

// The match is exact, including case: "happy" and "Cute" are known, "Happy" is not.
constexpr std::array<std::pair<std::string_view, DialogSprite>, 8> kReactions{{
    {"happy", DialogSprite::happy},
    {"sad", DialogSprite::sad},
    {"TutorialBoss", DialogSprite::TutorialBoss},
    {"star_Eyes", DialogSprite::star_Eyes},
    {"Cute", DialogSprite::Cute},
    {"Sus", DialogSprite::Sus},
    {"Confused", DialogSprite::Confused},
    {"shocked", DialogSprite::shocked},
}};

std::string NonEmpty(const engine::ContentNode& node, std::string_view member) {
  std::string text = node.Get<std::string>(member);
  if (text.empty()) node[member].Fail("is empty");
  return text;
}

// Fail does not return, so the optionals below are dereferenced only when they hold a value.
ActionSkinData ParseSkin(const engine::ContentNode& node) {
  ActionSkinData skin;
  const std::string type = node.Get<std::string>("type");
  const auto parsed = ParseActionSkinType(type);
  // None is refused although it is a member of the enum, because it stands for having no skin.
  if (!parsed || *parsed == ActionSkinType::None) node["type"].Fail("names no skin: \"" + type + "\"");
  skin.action_skin_type = *parsed;
  skin.name = NonEmpty(node, "name");

  const std::string action = node.Get<std::string>("action");
  const auto slot = ParseEncounterAction(action);
  if (!slot || (*slot != EncounterAction::Shoot && *slot != EncounterAction::Load &&
                *slot != EncounterAction::Shield)) {
    node["action"].Fail("is not Shoot, Load or Shield");
  }
  skin.action_type = *slot;
  // Keeps the catalogue in step with GetDefaultActionSkinForAction, on which the fallback for an
  // equipped skin relies. DefaultAmmo listed under "Shoot" fails here, since the default of that
  // slot is DefaultGun.
  if (ActionSkinData::IsDefault(skin.action_skin_type) &&
      GetDefaultActionSkinForAction(skin.action_type) != skin.action_skin_type) {
    node["action"].Fail("puts a default skin in another slot");
  }

  skin.original = NonEmpty(node, "original");
  skin.actionframe = NonEmpty(node, "actionframe");
  skin.lockedframe = NonEmpty(node, "lockedframe");
  skin.particle = NonEmpty(node, "particle");
  const std::string audio = node.Get<std::string>("audio");
  const auto sound = AudioSourceTypeFromName(audio);
  if (!sound) node["audio"].Fail("names no sound kind: \"" + audio + "\"");
  skin.skin_audio = *sound;

  const std::string unlock = node.GetOr<std::string>("unlock", "Challenge");
  const auto unlock_type = ParseSkinUnlockType(unlock);
  if (!unlock_type) node["unlock"].Fail("names no unlock type: \"" + unlock + "\"");
  skin.skin_unlock_type = *unlock_type;
  skin.gold_cost = node.GetOr<int>("gold_cost", 0);
  if (skin.gold_cost < 0) node["gold_cost"].Fail("is negative");
  // A Gold skin that leaves the price out gets 0 from the line above and fails here; skins of the
  // other unlock types may stay at 0.
  if (skin.skin_unlock_type == SkinUnlockType::Gold && skin.gold_cost <= 0) {
    node.Fail("is sold for gold without a price above 0 (\"gold_cost\")");
  }

  const std::string reaction = node.GetOr<std::string>("reaction", "happy");
  bool known_reaction = false;
  // A record without a reaction passes as well, because its default "happy" is in the table.
  for (const auto& [reaction_name, sprite] : kReactions) {
    if (reaction_name == reaction) {
      skin.tusik_reaction = sprite;
      known_reaction = true;
    }
  }
  if (!known_reaction) node["reaction"].Fail("names no expression: \"" + reaction + "\"");
  skin.description_text = NonEmpty(node, "description");
  skin.quest_text = NonEmpty(node, "quest");
  skin.format_quest_text = node.GetOr<bool>("format_quest", false);
  // Checks that both places exist, not their order. GetQuestText later puts the progress and the
  // needed amount there.
  if (skin.format_quest_text && (skin.quest_text.find("{0}") == std::string::npos ||
                                 skin.quest_text.find("{1}") == std::string::npos)) {
    node["quest"].Fail("shows progress but lacks \"{0}\" or \"{1}\"");
  }
  return skin;
}

}  // namespace

std::string_view SkinUnlockTypeName(SkinUnlockType type) {
  const auto index = static_cast<std::size_t>(type);
  // A number outside the enum gives an empty name instead of a read past the table. A negative one
  // turns into a huge index and ends the same way.
  return index < kUnlockNames.size() ? kUnlockNames[index] : std::string_view{};
}

std::optional<SkinUnlockType> ParseSkinUnlockType(std::string_view name) {
  for (std::size_t i = 0; i < kUnlockNames.size(); ++i) {
    if (kUnlockNames[i] == name) return static_cast<SkinUnlockType>(i);
  }
  return std::nullopt;
}

bool ActionSkinData::IsDefault(ActionSkinType type) {
  for (const ActionSkinType skin : default_skins) {
    if (skin == type) return true;
  }
  return false;
}

ActionSkinType GetDefaultActionSkinForAction(EncounterAction action) {
  switch (action) {
    case EncounterAction::Load: return ActionSkinType::DefaultAmmo;
    case EncounterAction::Shield: return ActionSkinType::DefaultShield;
    default: return ActionSkinType::DefaultGun;
  }
}

ActionSkinContent ParseActionSkinContent(const engine::ContentNode& root) {
  const engine::ContentNode list = root["skins"];
  if (!list.is_array()) list.Fail("is not a list");
  ActionSkinContent content;
  std::set<ActionSkinType> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    ActionSkinData skin = ParseSkin(list.At(i));
    // The second part of insert's result is false when the type was already in the set.
    if (!seen.insert(skin.action_skin_type).second) {
      list.At(i)["type"].Fail("is listed twice");
    }
    content.skins.push_back(std::move(skin));
  }
  // Starts at 1 to leave out None. The check at the end lets the other code count on a record for
  // each skin type, above all for the three defaults.
  for (int number = 1; number < kActionSkinTypeCount; ++number) {
    const auto type = static_cast<ActionSkinType>(number);
    if (!seen.contains(type)) {
      list.Fail("has no record for the skin " + std::string(ActionSkinTypeName(type)));
    }
  }
  return content;
}

ActionSkinContent LoadActionSkinContent(const std::string& path) {
  return ParseActionSkinContent(engine::LoadContent(path));
}

}  // namespace corvane
