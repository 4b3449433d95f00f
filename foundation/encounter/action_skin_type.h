/*
 * Defines the action skins and ties each to a number, a spelt name and a lower-case key. The
 * numbers run from 0 to 54 without a gap, and the name table holds one row per skin in the same
 * order, so a skin's number is also its row. Turning a skin into text indexes that table; turning
 * text into a skin searches it, while a number needs only a range check. The lookups from outside
 * data return nullopt for anything unknown, so callers must handle that before using a skin.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

// The action skins. Stores, enemy templates, loot sacks and peers name them by name or by number,
// so neither ever changes. None is "no skin" (a sack without one, no pending drop).
enum class ActionSkinType : int {
  // Zero is a real member, so the lookups return None for the name "None", the key "none" and the
  // number 0; a caller that needs an actual skin must refuse it itself.
  None = 0,
  DefaultGun = 1,
  DefaultShield = 2,
  DefaultAmmo = 3,
  BanjosSixShooter = 4,
  Tumblebullet = 5,
  BestFriendSubstitute = 6,
  BobosSpaceGun = 7,
  Bobanium = 8,
  Aura = 9,
  ScrapGun = 10,
  PortableEnergyStorer = 11,
  BulletMagnet = 12,
  Dragun = 13,
  EternalFlame = 14,
  AncientFeather = 15,
  ShootyFrooty = 16,
  WaterShooter = 17,
  SkullGun = 18,
  WanderWand = 19,
  ALiteralKnife = 20,
  TitaniumHat = 21,
  LittleDuke = 22,
  GoodolDynamite = 23,
  IronBoot = 24,
  LuckyCharm = 25,
  ShootHand = 26,
  BlockHand = 27,
  ReloadHand = 28,
  DreamCatcher = 29,
  CactusLauncher = 30,
  BangBang = 31,
  BulletFish = 32,
  Cactield = 33,
  FilmCamera = 34,
  KissBlower = 35,
  LipstickCasing = 36,
  LittleBirdie = 37,
  Megaphone = 38,
  QuibbGun = 39,
  GhostAmmo = 40,
  GoldAmmo = 41,
  StarAmmo = 42,
  SombreroHat = 43,
  CardShield = 44,
  ChumbaGun = 45,
  HeartShield = 46,
  BrickShield = 47,
  PinkHat = 48,
  NerfGun = 49,
  HotBean = 50,
  VelkShield = 51,
  TvGun = 52,
  TierBullet = 53,
  // A new skin goes after this one with the next number, 55, and needs the count raised to 56 and
  // a row at the end of the table; shifting a number would change the meaning of stored data.
  TeethHat = 54,
};

// One more than the highest number, 54, because counting starts at 0. It is both the table's size
// and the excluded upper limit of the range checks: 54 passes, 55 is refused.
inline constexpr int kActionSkinTypeCount = 55;

template <>
struct EnumNames<ActionSkinType> {
  // Row order matters: the name lookup takes the skin's number as the index without comparing the
  // row's value, so swapping two rows would give both skins the wrong name. Row 4, for example,
  // must stay BanjosSixShooter.
  static constexpr std::array<EnumName<ActionSkinType>, kActionSkinTypeCount> table{{
      {ActionSkinType::None, "None"},
      {ActionSkinType::DefaultGun, "DefaultGun"},
      {ActionSkinType::DefaultShield, "DefaultShield"},
      {ActionSkinType::DefaultAmmo, "DefaultAmmo"},
      {ActionSkinType::BanjosSixShooter, "BanjosSixShooter"},
      {ActionSkinType::Tumblebullet, "Tumblebullet"},
      {ActionSkinType::BestFriendSubstitute, "BestFriendSubstitute"},
      {ActionSkinType::BobosSpaceGun, "BobosSpaceGun"},
      {ActionSkinType::Bobanium, "Bobanium"},
      {ActionSkinType::Aura, "Aura"},
      {ActionSkinType::ScrapGun, "ScrapGun"},
      {ActionSkinType::PortableEnergyStorer, "PortableEnergyStorer"},
      {ActionSkinType::BulletMagnet, "BulletMagnet"},
      {ActionSkinType::Dragun, "Dragun"},
      {ActionSkinType::EternalFlame, "EternalFlame"},
      {ActionSkinType::AncientFeather, "AncientFeather"},
      {ActionSkinType::ShootyFrooty, "ShootyFrooty"},
      {ActionSkinType::WaterShooter, "WaterShooter"},
      {ActionSkinType::SkullGun, "SkullGun"},
      {ActionSkinType::WanderWand, "WanderWand"},
      {ActionSkinType::ALiteralKnife, "ALiteralKnife"},
      {ActionSkinType::TitaniumHat, "TitaniumHat"},
      {ActionSkinType::LittleDuke, "LittleDuke"},
      {ActionSkinType::GoodolDynamite, "GoodolDynamite"},
      {ActionSkinType::IronBoot, "IronBoot"},
      {ActionSkinType::LuckyCharm, "LuckyCharm"},
      {ActionSkinType::ShootHand, "ShootHand"},
      {ActionSkinType::BlockHand, "BlockHand"},
      {ActionSkinType::ReloadHand, "ReloadHand"},
      {ActionSkinType::DreamCatcher, "DreamCatcher"},
      {ActionSkinType::CactusLauncher, "CactusLauncher"},
      {ActionSkinType::BangBang, "BangBang"},
      {ActionSkinType::BulletFish, "BulletFish"},
      {ActionSkinType::Cactield, "Cactield"},
      {ActionSkinType::FilmCamera, "FilmCamera"},
      {ActionSkinType::KissBlower, "KissBlower"},
      {ActionSkinType::LipstickCasing, "LipstickCasing"},
      {ActionSkinType::LittleBirdie, "LittleBirdie"},
      {ActionSkinType::Megaphone, "Megaphone"},
      {ActionSkinType::QuibbGun, "QuibbGun"},
      {ActionSkinType::GhostAmmo, "GhostAmmo"},
      {ActionSkinType::GoldAmmo, "GoldAmmo"},
      {ActionSkinType::StarAmmo, "StarAmmo"},
      {ActionSkinType::SombreroHat, "SombreroHat"},
      {ActionSkinType::CardShield, "CardShield"},
      {ActionSkinType::ChumbaGun, "ChumbaGun"},
      {ActionSkinType::HeartShield, "HeartShield"},
      {ActionSkinType::BrickShield, "BrickShield"},
      {ActionSkinType::PinkHat, "PinkHat"},
      {ActionSkinType::NerfGun, "NerfGun"},
      {ActionSkinType::HotBean, "HotBean"},
      {ActionSkinType::VelkShield, "VelkShield"},
      {ActionSkinType::TvGun, "TvGun"},
      {ActionSkinType::TierBullet, "TierBullet"},
      {ActionSkinType::TeethHat, "TeethHat"},
  }};
};

// The name as spelt ("BanjosSixShooter"); empty for a number outside the enumeration.
std::string_view ActionSkinTypeName(ActionSkinType type);
// The name in lower case ("banjossixshooter"): a skin's member name in the skin stores.
std::string ActionSkinTypeKey(ActionSkinType type);
// Exactly as spelt; nullopt for any other text.
std::optional<ActionSkinType> ParseActionSkinType(std::string_view name);
// From the lower-case member name of the skin stores.
std::optional<ActionSkinType> ActionSkinTypeFromKey(std::string_view key);
// Accepts 0 to 54, so 0 gives None and not nullopt. The parameter is long long so that a large
// outside number is checked before it is narrowed to the enumeration.
std::optional<ActionSkinType> ActionSkinTypeFromNumber(long long number);

}  // namespace corvane
