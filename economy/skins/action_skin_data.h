#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/action_skin_type.h"
#include "foundation/audio/audio_source_type.h"
#include "foundation/ui/text_box_controller.h"

namespace engine {
class ContentNode;
}

namespace corvane {

// How a locked skin becomes unlocked. Stored and sent as numbers; they never change.
enum class SkinUnlockType : int {
  Challenge = 0,
  Rv = 1,
  Gold = 2,
  LootDrop = 3,
  Twitter = 4,
  Discord = 5,
  Pondwick = 6,
  RateUs = 7,
  NoAds = 8,
};

std::string_view SkinUnlockTypeName(SkinUnlockType type);
std::optional<SkinUnlockType> ParseSkinUnlockType(std::string_view name);

// One action skin of the catalogue: its slot, looks and sound, how it unlocks and its texts, and
// its lasting state (unlocked, claimed), which the skin service keeps.
struct ActionSkinData {
  static constexpr std::array<ActionSkinType, 3> default_skins{
      ActionSkinType::DefaultAmmo, ActionSkinType::DefaultGun, ActionSkinType::DefaultShield};

  std::string name;
  ActionSkinType action_skin_type = ActionSkinType::None;
  // Shoot, Load or Shield.
  EncounterAction action_type = EncounterAction::Shoot;
  std::string original;
  std::string actionframe;
  std::string lockedframe;
  // The picture of the action's effect in the duel (the shot, the load burst, the shield).
  std::string particle;
  AudioSourceType skin_audio = AudioSourceType::Shoot;
  bool unlocked = false;
  bool claimed = false;
  SkinUnlockType skin_unlock_type = SkinUnlockType::Challenge;
  int gold_cost = 0;
  DialogSprite tusik_reaction = DialogSprite::happy;
  std::string description_text;
  bool format_quest_text = false;
  std::string quest_text;

  bool IsUnlocked() const { return unlocked; }
  bool IsClaimed() const { return claimed; }
  // The skin's member name in "skin_data": its lower-case name.
  std::string GetDynamicDataKey() const { return ActionSkinTypeKey(action_skin_type); }
  static bool IsDefault(ActionSkinType type);
};

// The catalogue file: {"skins": [{"type", "name", "action", "original", "actionframe",
// "lockedframe", "particle", "audio", "unlock", "gold_cost", "reaction", "description", "quest",
// "format_quest"}, ...]}. Every skin type but None must have exactly one record, each default
// skin in its own slot; a Gold skin needs a price above 0; a progress quest text needs its two
// places "{0}" and "{1}". Faults raise engine::ContentError naming the file and the field.
struct ActionSkinContent {
  static constexpr const char* kFileName = "skins.json";

  std::vector<ActionSkinData> skins;
};

ActionSkinContent ParseActionSkinContent(const engine::ContentNode& root);
ActionSkinContent LoadActionSkinContent(const std::string& path);

// The default skin of an action's slot: Shoot DefaultGun, Load DefaultAmmo, Shield DefaultShield,
// any other action DefaultGun.
ActionSkinType GetDefaultActionSkinForAction(EncounterAction action);

}  // namespace corvane
