#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/audio/audio_source_type.h"
#include "foundation/encounter/action_skin_type.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// What one action skin puts on screen and plays: its picture (the action's button and indication
// icon), the button's action and locked pictures, the picture of its effect (the shot, the impact,
// the shield) and its sound.
struct ActionSkinLook {
  ActionSkinType type = ActionSkinType::None;
  EncounterAction action = EncounterAction::Shoot;
  std::string original;
  std::string actionframe;
  std::string lockedframe;
  std::string particle;
  AudioSourceType sound = AudioSourceType::Shoot;
};

// The skins of the three action slots (Shoot, Load, Shield) as the duel and its bonus modes wear
// them. The economy's skin service implements it on the process-wide object named kObjectName;
// without it the scene's own looks and sounds stay. Every answer is a skin of the asked slot.
// Main thread only.
class ActionSkinCatalogue {
 public:
  static constexpr std::string_view kObjectName = "ActionSkinDataProvider";

  virtual ~ActionSkinCatalogue() = default;
  // The skin the player has equipped in the slot.
  virtual std::optional<ActionSkinLook> EquippedSkinLook(EncounterAction slot) const = 0;
  // A skin named from outside the catalogue (an enemy template, a peer): the skin itself when the
  // catalogue holds it in that slot, else the slot's default, with a warning naming `source`.
  virtual std::optional<ActionSkinLook> SkinLookOrDefault(ActionSkinType type, EncounterAction slot,
                                                          std::string_view source) const = 0;
  // A skin of the slot drawn uniformly among all of the catalogue's, locked or not.
  virtual std::optional<ActionSkinLook> RandomSkinLook(EncounterAction slot) const = 0;
};

}  // namespace corvane
