#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/object.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/json_types.h"

namespace corvane {

// Play statistics that drive the skin unlocks. The numbers are stored nowhere (the file uses the
// names) but other records may hold them, so they never change.
enum class StatType {
  None = 0,
  BanjoFirstWanted = 1,
  BanjoSecondWanted = 2,
  BanjoBoss = 3,
  DefeatBobo = 4,
  DefeatCyborg = 5,
  DefeatGuardianOne = 6,
  DefeatGuardianThree = 7,
  DefeathGuardianFive = 8,
  DefeatEnemies = 9,
  DefeatAliens = 10,
  DefeatRobots = 11,
  DefeatBandits = 12,
  OpenLoot = 13,
  ReviveAmount = 14,
  RefillHpInMerchant = 15,
  RefillBoosterInMerchant = 16,
  WinTies = 17,
  SpendGold = 18,
  LoseToKindRobot = 19,
  UseBoosters = 20,
  BeatEncounterWithoutGettingHit = 21,
  PerfectBlock = 22,
  LoadAmount = 23,
  ShootAmount = 24,
  ShieldAmount = 25,
  GetHitByAura = 26,
  DaysPlayed = 27,
  JoinDiscord = 28,
  FollowOnTwitter = 29,
  HasNoAds = 30,
};

template <>
struct EnumNames<StatType> {
  static constexpr std::array<EnumName<StatType>, 31> table{{
      {StatType::None, "None"},
      {StatType::BanjoFirstWanted, "BanjoFirstWanted"},
      {StatType::BanjoSecondWanted, "BanjoSecondWanted"},
      {StatType::BanjoBoss, "BanjoBoss"},
      {StatType::DefeatBobo, "DefeatBobo"},
      {StatType::DefeatCyborg, "DefeatCyborg"},
      {StatType::DefeatGuardianOne, "DefeatGuardianOne"},
      {StatType::DefeatGuardianThree, "DefeatGuardianThree"},
      {StatType::DefeathGuardianFive, "DefeathGuardianFive"},
      {StatType::DefeatEnemies, "DefeatEnemies"},
      {StatType::DefeatAliens, "DefeatAliens"},
      {StatType::DefeatRobots, "DefeatRobots"},
      {StatType::DefeatBandits, "DefeatBandits"},
      {StatType::OpenLoot, "OpenLoot"},
      {StatType::ReviveAmount, "ReviveAmount"},
      {StatType::RefillHpInMerchant, "RefillHpInMerchant"},
      {StatType::RefillBoosterInMerchant, "RefillBoosterInMerchant"},
      {StatType::WinTies, "WinTies"},
      {StatType::SpendGold, "SpendGold"},
      {StatType::LoseToKindRobot, "LoseToKindRobot"},
      {StatType::UseBoosters, "UseBoosters"},
      {StatType::BeatEncounterWithoutGettingHit, "BeatEncounterWithoutGettingHit"},
      {StatType::PerfectBlock, "PerfectBlock"},
      {StatType::LoadAmount, "LoadAmount"},
      {StatType::ShootAmount, "ShootAmount"},
      {StatType::ShieldAmount, "ShieldAmount"},
      {StatType::GetHitByAura, "GetHitByAura"},
      {StatType::DaysPlayed, "DaysPlayed"},
      {StatType::JoinDiscord, "JoinDiscord"},
      {StatType::FollowOnTwitter, "FollowOnTwitter"},
      {StatType::HasNoAds, "HasNoAds"},
  }};
};

// The value's name; empty for a number outside the enumeration.
std::string_view StatTypeName(StatType type);
// The value of a name, exactly as spelt; nullopt for any other text.
std::optional<StatType> ParseStatType(std::string_view name);

// The counters as the file "vqs_" holds them.
using StatState = std::map<StatType, float>;

// The largest counter: the largest float below 2^31, so every counter converts to an int. A stored
// counter outside 0 to this makes the file damaged; the tracker keeps its counters within it.
inline constexpr float kMaxStatValue = 2147483520.0f;
static_assert(kMaxStatValue < 2147483648.0f && kMaxStatValue + 128.0f == 2147483648.0f);

}  // namespace corvane

// Like every dictionary keyed by an enumeration, but a member name that is no stat is reported
// (a file from another version, a hand edit) before it is dropped.
namespace nlohmann {
template <>
struct adl_serializer<corvane::StatState> {
  static void to_json(json& j, const corvane::StatState& state);
  static void from_json(const json& j, corvane::StatState& state);
};
}  // namespace nlohmann

namespace corvane {

// The play statistics, kept by one scene object for the whole run. A stat never written reads as
// 0. Main thread only; only the file write of Save runs elsewhere.
class StatTracker : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "StatTracker";

  // A stat not present yet starts from 0; the sum stops at 0 and at kMaxStatValue. No save.
  void Add(StatType type, float amount);
  void AddAndSave(StatType type, float amount);
  // The larger of the value and amount; a stat not present yet takes the amount, also 0. The
  // amount counts as within 0 to kMaxStatValue.
  void SetMax(StatType type, float amount);
  void SetMaxAndSave(StatType type, float amount);
  float GetValue(StatType type) const;

  // Copies the counters here and leaves their write to the engine's background writer, so the
  // counters may change at once; a write not yet started is replaced by a newer save, and a
  // failed one is logged there (the counters in memory stay right for the next save).
  void Save();
  // Deletes "vqs_"; the counters in memory stay.
  void RemoveAllStats();

  // A second tracker destroys its own object; the first keeps its object across scene loads and
  // reads "vqs_" (missing or damaged: no stats).
  void Awake() override;

 private:
  StatState state;
  std::optional<DataSerializer<StatState>> stat_state_serializer;
};

}  // namespace corvane
