/*
 * Draws loot: sack pictures that change with rarity, and icons that fly out of an opened sack. A
 * sack slot keeps its own picture and clips, and each rendering call picks both the look and the
 * number of hits needed. The controller's routines spawn icons as children of its object, give
 * each a picture and send it to a spot on a ring. They stay there until LootBag walks those
 * children and sends them to one position, each stripping its visuals after its own delay.
 */
#include "economy/loot_visuals.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "engine/presentation/animator.h"

namespace corvane {

// Remembers the renderer's original sprite as the fallback for SetLootRender, then blanks the slot
// so that nothing is drawn until a sack is assigned.
void LootController::Awake() {
  animation_ = GetComponent<engine::ClipPlayer>();
  renderer_ = GetComponentInChildren<engine::SpriteRenderer>(true);
  if (engine::SpriteRenderer* const renderer = renderer_.get()) {
    plain_sprite_ = renderer->sprite;
    renderer->sprite.clear();
    renderer->color = engine::Color{};
  }
  rarity_to_hit_count = {{LootRarity::Uncommon, 1}, {LootRarity::Rare, 1}, {LootRarity::Legendary, 1}};
}

void LootController::SetLootRender(LootRarity rarity, bool /*has_skin*/) {
  // A rarity without an entry opens after one hit.
  const auto hits = rarity_to_hit_count.find(rarity);
  hit_count_to_open = hits != rarity_to_hit_count.end() ? hits->second : 1;
  loot_rarity = rarity;
  if (engine::SpriteRenderer* const renderer = renderer_.get()) {
    renderer->color = engine::Color{};
    // A later pair of the same rarity replaces an earlier one.
    const std::string* picture = nullptr;
    for (const RarityToSprite& pair : rarity_to_sprite_list) {
      if (pair.rarity == rarity) picture = &pair.sprite;
    }
    if (picture != nullptr) {
      renderer->sprite = *picture;
    } else {
      // Without a matching picture the sack still shows, with the sprite saved in Awake, and the
      // log names the object to correct.
      engine::Log::Error("The sack \"" + game_object().name() + "\" has no picture for a " +
                         std::string(LootRarityName(rarity)) + " sack");
      renderer->sprite = plain_sprite_;
    }
  }
  // Set both ways, so a slot reused for a lesser rarity loses the shine of an earlier Legendary
  // sack.
  if (engine::GameObject* const shine = particles.get()) {
    shine->SetActive(rarity == LootRarity::Legendary);
  }
}

const std::string& LootController::shown_sprite() const {
  // Static, so the returned reference stays valid when there is no renderer.
  static const std::string none;
  return renderer_ ? renderer_->sprite : none;
}

void LootController::Play(const char* clip) {
  if (engine::ClipPlayer* const player = animation_.get()) player->Play(clip);
}

// The look is set before the clip starts, so the animation plays with the right picture.
void LootController::DropLoot(LootRarity rarity, bool has_skin) {
  SetLootRender(rarity, has_skin);
  Play(kDropClip);
}

void LootController::CollectLoot(LootRarity rarity, bool has_skin) {
  SetLootRender(rarity, has_skin);
  Play(kCollectClip);
}

void LootController::ShowLootOnMount(LootRarity rarity, bool has_skin) {
  SetLootRender(rarity, has_skin);
}

// Only counts the hit and plays the clip. The caller decides whether this hit opens the sack, for
// which it can compare GetHitCount with GetHitCountToOpen.
void LootController::LootSackHit(bool show_sack_open) {
  ++hit_count;
  Play(show_sack_open ? kOpenClip : kHitClip);
}

void LootIndicationIcon::Awake() {
  ActionIndicationIcon::Awake();
  icon_renderer = GetComponent<engine::SpriteRenderer>();
  if (engine::GameObject* const glow = game_object().FindChild(kGlowChild)) {
    backblue_sprite = glow->GetComponent<engine::SpriteRenderer>();
  }
  skin_back = game_object().FindChild(kSkinBackChild);
}

// Works in layers, later ones overriding earlier: the booster's or coin's look first, then a given
// picture, then the skin look. Set booster_type before calling, since the first layer reads it.
void LootIndicationIcon::SetSprite(const std::string& sprite, bool isSkin, float sprite_size) {
  engine::Random& random = engine().platform().random();
  engine::SpriteRenderer* const icon = icon_renderer.get();
  engine::SpriteRenderer* const glow = backblue_sprite.get();
  engine::GameObject* const glow_object = glow != nullptr ? &glow->game_object() : nullptr;
  const auto scale_glow = [&](float s) {
    if (glow_object != nullptr) glow_object->transform().scale = {s, s, 1};
  };
  const auto scale_icon = [&](float s) { game_object().transform().scale = {s, s, 1}; };
  if (icon != nullptr) icon->sorting_order = 1000;
  scale_glow(1.3f);
  const auto show = [&](const std::string& picture) {
    if (icon != nullptr) icon->sprite = picture;
  };
  switch (booster_type) {
    case BoosterType::None: {
      if (icon != nullptr) icon->sorting_order = 500;
      const float s = random.Range(0.5f, 1.0f);
      // The glow varies far less than the icon: sizes from 0.5 to 1 give glow scales from 0.65 to
      // 0.7.
      scale_glow(s / 10 + 0.6f);
      scale_icon(s);
      show(coin_sprite);
      break;
    }
    case BoosterType::EmergencyReload: show(emergency_reload_sprite); break;
    case BoosterType::QuickDraw: show(quickdraw_sprite); break;
    case BoosterType::FullClip: show(full_clip_sprite); break;
    case BoosterType::MedKit: show(madkit_sprite); break;
    case BoosterType::Deflect: show(deflect_sprite); break;
  }
  if (!sprite.empty() && !isSkin) {
    // A positive size is used as is, so the 1.2 of the largest coin gives a glow scale of 0.72.
    const float s = sprite_size > 0 ? sprite_size : random.Range(0.5f, 1.0f);
    scale_glow(s / 10 + 0.6f);
    scale_icon(s);
    show(sprite);
  }
  if (isSkin) {
    is_skin = true;
    if (engine::GameObject* const back = skin_back.get()) back->SetActive(true);
    // Puts a skin above boosters (1000) and coins (500).
    if (icon != nullptr) icon->sorting_order = 1500;
    scale_glow(1.2f);
    scale_icon(1);
    show(sprite);
  }
}

void LootIndicationIcon::DestroyThis(float seconds) { StartRoutine(DestroyAfter(seconds)); }

// Removes the glow object, the icon's renderer and the skin backing, but not the icon's own
// object, so GetAllLoot can still return it afterwards.
engine::Routine LootIndicationIcon::DestroyAfter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  if (engine::SpriteRenderer* const glow = backblue_sprite.get()) engine().Destroy(glow->game_object());
  if (engine::SpriteRenderer* const icon = icon_renderer.get()) engine().Destroy(*icon);
  if (engine::GameObject* const back = skin_back.get()) engine().Destroy(*back);
}

void BuildLootIndicationIcon(engine::GameObject& object, const std::string& glow_sprite,
                             const std::string& skin_back_sprite) {
  engine::Engine& engine = object.engine();
  engine::GameObject& glow = engine.CreateObject(LootIndicationIcon::kGlowChild, &object);
  auto& glow_look = glow.AddComponent<engine::SpriteRenderer>();
  glow_look.sprite = glow_sprite;
  glow_look.sorting_order = 400;
  engine::GameObject& back = engine.CreateObject(LootIndicationIcon::kSkinBackChild, &object);
  back.SetActive(false);
  back.AddComponent<engine::SpriteRenderer>().sprite = skin_back_sprite;
  object.AddComponent<engine::SpriteRenderer>();
  // Added last, so that its Awake finds the renderer and both named children already in place.
  object.AddComponent<LootIndicationIcon>();
}

LootIndicationController::Coin LootIndicationController::CoinFor(int left) const {
  if (left >= 2000) return {gold_big_sprite, 1.2f, 5000};
  if (left >= 1000) return {gold_big_sprite, 0, 253};
  if (left >= 100) return {gold_sack_sprite, 0, 58};
  return {"", 0, 2};
}

// Returns null when there is no template or the copy carries no LootIndicationIcon, so callers
// check before use.
LootIndicationIcon* LootIndicationController::Spawn() {
  if (!loot_indication) {
    engine::Log::Error("LootIndicationController has no icon template");
    return nullptr;
  }
  engine::GameObject& copy = engine().Instantiate(loot_indication, game_object(), "LootIcon");
  return copy.GetComponent<LootIndicationIcon>();
}

engine::Vec3 LootIndicationController::RandomBetweenRadius2D() {
  engine::Random& random = engine().platform().random();
  const float r = random.Range(minRad, maxRad);
  const float a = static_cast<float>(random.Range(0, 360)) * std::numbers::pi_v<float> / 180.0f;
  // Sine goes to x and cosine to y, so angle 0 points straight up. The ring is centred one unit
  // above the origin: with radius 2.8, y runs from -1.8 to 3.8.
  return {r * std::sin(a), 1 + r * std::cos(a), 0};
}

// Breaks the amount into ever smaller denominations: 300 gives four sacks of 58, leaving 68, then
// 34 coins of 2. The last icon may overshoot, as 2500 is covered by a single 5000.
engine::Routine LootIndicationController::LootCoins(int amount) {
  int shown = 0;
  while (shown < amount) {
    co_await engine::WaitForSeconds{0.002};
    LootIndicationIcon* const icon = Spawn();
    const Coin coin = CoinFor(amount - shown);
    if (icon != nullptr) {
      icon->SetSprite(coin.sprite, false, coin.size);
      // Each icon carries the whole amount, not its own denomination.
      icon->coin_amount = amount;
      icon->GoTo(RandomBetweenRadius2D(), 150, 0);
    }
    // Advances even when no icon was spawned, otherwise the loop would never end.
    shown += coin.value;
  }
  if (amount > 0) co_await engine::WaitForSeconds{0.25};
}

engine::Routine LootIndicationController::LootBooster(BoosterType type) {
  // A random wait staggers boosters started together.
  co_await engine::WaitForSeconds{engine().platform().random().Range(0.0f, 0.3f)};
  if (LootIndicationIcon* const icon = Spawn()) {
    icon->booster_type = type;
    icon->SetSprite("", false, 0);
    icon->GoTo(RandomBetweenRadius2D(), 150, 0);
  }
  co_await engine::WaitForSeconds{0.25};
}

// Takes the string by value because a routine can outlive the caller's argument; the copy lives in
// the coroutine's frame.
engine::Routine LootIndicationController::Special(std::string sprite, double wait_seconds) {
  if (LootIndicationIcon* const icon = Spawn()) {
    icon->SetSprite(sprite, true, 0);
    if (auto* const animator = icon->GetComponent<engine::Animator>()) {
      animator->Play("SpecialLootIndicationFloat");
    }
    icon->GoTo({0, 0, 0}, 150, 0);
  }
  co_await engine::WaitForSeconds{wait_seconds};
}

engine::Routine LootIndicationController::LootSkin(std::string sprite) {
  return Special(std::move(sprite), 1.0);
}

engine::Routine LootIndicationController::LootSprite(std::string sprite) {
  return Special(std::move(sprite), 0.5);
}

engine::RoutineHandle LootIndicationController::StartLootCoins(int amount) {
  return StartRoutine(LootCoins(amount));
}
engine::RoutineHandle LootIndicationController::StartLootBooster(BoosterType type) {
  return StartRoutine(LootBooster(type));
}
engine::RoutineHandle LootIndicationController::StartLootSkin(std::string sprite) {
  return StartRoutine(LootSkin(std::move(sprite)));
}
engine::RoutineHandle LootIndicationController::StartLootSprite(std::string sprite) {
  return StartRoutine(LootSprite(std::move(sprite)));
}

std::vector<LootIndicationIcon*> LootIndicationController::GetAllLoot() const {
  std::vector<LootIndicationIcon*> icons;
  for (engine::GameObject* const child : game_object().children()) {
    // A destroyed child may still be listed under its parent.
    if (child->destroyed()) continue;
    if (auto* const icon = child->GetComponent<LootIndicationIcon>()) icons.push_back(icon);
  }
  return icons;
}

void LootIndicationController::LootBag(engine::Vec3 position) {
  if (engine::GameObject* const counter = gold_counter.get()) counter->SetActive(true);
  engine::Random& random = engine().platform().random();
  for (LootIndicationIcon* const icon : GetAllLoot()) {
    const float delay_ms = random.Range(0.0f, 750.0f);
    icon->GoTo(position, 350, delay_ms);
    // The same delay and 350 passed to GoTo, turned from milliseconds into seconds: a delay of 400
    // strips the icon after 0.75 s.
    icon->DestroyThis((delay_ms + 350) / 1000);
  }
}

}  // namespace corvane
