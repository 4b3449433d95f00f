#pragma once

#include <map>
#include <string>
#include <vector>

#include "duel/indication/action_indication_icon.h"
#include "foundation/encounter/encounter_action.h"
#include "economy/loot_bag.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"

namespace corvane {

struct RarityToSprite {
  LootRarity rarity = LootRarity::Uncommon;
  std::string sprite;
};

// One sack picture: the look of its rarity and its drop, hit, open and collect clips.
class LootController final : public engine::Component {
 public:
  static constexpr const char* kDropClip = "LootSack_Drop";
  static constexpr const char* kCollectClip = "LootSack_Collect";
  static constexpr const char* kOpenClip = "LootSack_Open";
  static constexpr const char* kHitClip = "LootSack_Hit";

  LootRarity loot_rarity = LootRarity::Uncommon;
  // Shown for a Legendary sack.
  engine::Ref<engine::GameObject> particles;
  std::vector<RarityToSprite> rarity_to_sprite_list;

  void SetLootRender(LootRarity rarity, bool has_skin);
  void DropLoot(LootRarity rarity, bool has_skin);
  void CollectLoot(LootRarity rarity, bool has_skin);
  void ShowLootOnMount(LootRarity rarity, bool has_skin);
  void LootSackHit(bool show_sack_open);
  int GetHitCount() const { return hit_count; }
  int GetHitCountToOpen() const { return hit_count_to_open; }
  const std::string& shown_sprite() const;

  void Awake() override;

 private:
  void Play(const char* clip);

  std::map<LootRarity, int> rarity_to_hit_count;
  int hit_count_to_open = 1;
  int hit_count = 0;
  std::string plain_sprite_;
  engine::Ref<engine::SpriteRenderer> renderer_;
  engine::Ref<engine::ClipPlayer> animation_;
};

// A flying loot icon: a coin, a booster, a skin or any picture, with a glow behind it.
class LootIndicationIcon final : public ActionIndicationIcon {
 public:
  static constexpr const char* kGlowChild = "Glow";
  static constexpr const char* kSkinBackChild = "SkinBack";

  BoosterType booster_type = BoosterType::None;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  engine::Ref<engine::SpriteRenderer> backblue_sprite;
  std::string coin_sprite = "loot_coin";
  std::string emergency_reload_sprite = "booster_emergency_reload";
  std::string full_clip_sprite = "booster_full_clip";
  std::string quickdraw_sprite = "booster_quickdraw";
  std::string madkit_sprite = "booster_medkit";
  std::string deflect_sprite = "booster_deflect";
  engine::Ref<engine::GameObject> skin_back;
  int coin_amount = 0;
  bool is_skin = false;

  std::shared_ptr<engine::Component> Clone() const override {
    return std::make_shared<LootIndicationIcon>(*this);
  }

  // An empty sprite keeps the booster's (or the coin's) picture; size 0 draws one from [0.5, 1].
  void SetSprite(const std::string& sprite, bool isSkin, float sprite_size);
  // Leaves the object, empty, once the seconds have passed.
  void DestroyThis(float seconds);

  void Awake() override;

 private:
  engine::Routine DestroyAfter(float seconds);
};

// Spawns flying loot icons on a ring around its object, and later sends them all to a target.
class LootIndicationController final : public engine::Component {
 public:
  std::string gold_sack_sprite = "loot_gold_sack";
  std::string gold_big_sprite = "loot_gold_big";
  // Builds one icon (a LootIndicationIcon with its renderer and glow).
  engine::Template loot_indication;
  // Shown when the icons are sent off.
  engine::Ref<engine::GameObject> gold_counter;
  float minRad = 2.75f;
  float maxRad = 2.8f;

  // The denomination of one coin when `left` gold is still to show: its picture, its size (0 for
  // a random one) and its value.
  struct Coin {
    std::string sprite;
    float size;
    int value;
  };
  Coin CoinFor(int left) const;

  engine::Routine LootCoins(int amount);
  engine::Routine LootBooster(BoosterType type);
  engine::Routine LootSkin(std::string sprite);
  engine::Routine LootSprite(std::string sprite);
  engine::RoutineHandle StartLootCoins(int amount);
  engine::RoutineHandle StartLootBooster(BoosterType type);
  engine::RoutineHandle StartLootSkin(std::string sprite);
  engine::RoutineHandle StartLootSprite(std::string sprite);
  // Every icon flies to the position and goes.
  void LootBag(engine::Vec3 position);
  engine::Vec3 RandomBetweenRadius2D();
  std::vector<LootIndicationIcon*> GetAllLoot() const;

 private:
  LootIndicationIcon* Spawn();
  engine::Routine Special(std::string sprite, double wait_seconds);
};

// A LootIndicationIcon with its renderer, glow and skin backing, for LootIndicationController's
// loot_indication.
void BuildLootIndicationIcon(engine::GameObject& object, const std::string& glow,
                             const std::string& skin_back);

}  // namespace corvane
