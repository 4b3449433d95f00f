/*
 * Builds two ready-wired pieces of a loot scene under a given parent: a sack slot and a spawner of
 * flying icons. Each function creates its objects, adds the components, hands over the pictures it
 * needs from the LootLooks and returns a reference to the controller on the new object.
 */
#include "economy/scene_parts.h"

#include "engine/presentation/clip_player.h"

namespace corvane {

LootController& AddSackSlot(engine::Engine& engine, engine::GameObject& parent, const char* name,
                            engine::Vec3 position, const LootLooks& looks) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  object.transform().position = position;
  auto& clips = object.AddComponent<engine::ClipPlayer>();
  // Off, so that no clip runs until one is asked for.
  clips.play_automatically = false;
  clips.AddClip(LootController::kDropClip, 0.6);
  clips.AddClip(LootController::kCollectClip, 0.5);
  clips.AddClip(LootController::kOpenClip, 0.4);
  clips.AddClip(LootController::kHitClip, 0.2);
  engine::GameObject& picture = engine.CreateObject("SackPicture", &object);
  AddSprite(picture, {looks.plain_sack, {1.4f, 1.4f}});
  engine::GameObject& shine = engine.CreateObject("LegendaryShine", &object);
  // Hidden until the sack's controller, which gets it as its particles below, shows it.
  shine.SetActive(false);
  AddSprite(shine, {looks.legendary_shine, {2.0f, 2.0f}});
  auto& sack = object.AddComponent<LootController>();
  sack.particles = &shine;
  for (const auto& [rarity, sprite] : looks.sack_sprites) {
    sack.rarity_to_sprite_list.push_back({rarity, sprite});
  }
  return sack;
}

LootIndicationController& AddLootIndication(engine::Engine& engine, engine::GameObject& parent,
                                            engine::Vec3 position, const LootLooks& looks) {
  engine::GameObject& object = engine.CreateObject("LootIndicationController", &parent);
  object.transform().position = position;
  auto& indication = object.AddComponent<LootIndicationController>();
  indication.gold_sack_sprite = looks.gold_sack;
  indication.gold_big_sprite = looks.gold_big;
  // Captures a copy of the looks, because the function is kept and can run after the caller's
  // LootLooks is gone.
  indication.loot_indication = [looks](engine::GameObject& icon) {
    BuildLootIndicationIcon(icon, looks.glow, looks.skin_back);
    // The component is used unchecked, so the builder above must have added it.
    icon.GetComponent<LootIndicationIcon>()->coin_sprite = looks.coin;
  };
  return indication;
}

}  // namespace corvane
