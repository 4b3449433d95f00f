/*
 * Puts pictures from the skin catalogue on scene objects. SkinSpriteDisplay chooses one skin at
 * its start and remembers it, while DisplayEquipedSkins reads the equipped skins again whenever it
 * is enabled. Neither touches a picture when there is no catalogue or no look for it.
 */
#include "economy/skin_displays.h"

#include <string>
#include <utility>

#include "engine/engine.h"
#include "foundation/managers.h"

namespace corvane {

void SkinSpriteDisplay::Start() {
  const ActionSkinCatalogue* skins = Find<ActionSkinCatalogue>(engine());
  if (skins == nullptr) return;
  if (!sprite_renderer) sprite_renderer = GetComponent<engine::SpriteRenderer>();
  std::optional<ActionSkinLook> skin;
  // Both the flag and a live enemy side are needed; with the flag alone, the equipped skin is
  // shown.
  if (EncounterEnemy* enemy = encounter_enemy.get(); isEnemySkin && enemy != nullptr) {
    const EnemyConfig* met = enemy->GetCurrentEnemyConfig();
    if (met == nullptr) return;
    ActionSkinType gun = ActionSkinType::None;
    ActionSkinType shield = ActionSkinType::None;
    ActionSkinType load = ActionSkinType::None;
    met->GetEnemyActionSkins(gun, shield, load);
    // Only the gun is used of the three. The text names the enemy as the source of the skin.
    skin = skins->SkinLookOrDefault(gun, EncounterAction::Shoot, "The enemy \"" + met->id + "\"");
  } else {
    skin = skins->EquippedSkinLook(action);
  }
  if (!skin) return;
  if (engine::SpriteRenderer* picture = sprite_renderer.get()) picture->sprite = skin->original;
  if (corvane::swapframes* frames = swapframes.get()) frames->LoadSkin(*skin);
  // Moved last, because the picture and the frames above still read it.
  shown_skin_ = std::move(skin);
}

void DisplayEquipedSkins::OnEnable() {
  const ActionSkinCatalogue* skins = Find<ActionSkinCatalogue>(engine());
  if (skins == nullptr) return;
  const std::pair<engine::Ref<engine::SpriteRenderer>*, EncounterAction> displays[] = {
      {&shield_action_display, EncounterAction::Shield},
      {&shoot_action_display, EncounterAction::Shoot},
      {&load_action_display, EncounterAction::Load}};
  for (const auto& [display, slot] : displays) {
    engine::SpriteRenderer* picture = display->get();
    const std::optional<ActionSkinLook> skin = skins->EquippedSkinLook(slot);
    if (picture != nullptr && skin) picture->sprite = skin->original;
  }
}

}  // namespace corvane
