/*
 * Defines the campaign's identifiers for wanteds, chapters and onboarding stages, together with
 * their two stored forms. A value stored on its own travels as its number through the JSON
 * serializers at the end, while the name tables hold the spellings from which the lower-case keys
 * are made. Changing a number or a spelling therefore affects data already saved. The table and
 * serializer specialisations stand beside the enums so that code using these types sees them
 * before it needs them.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

// The campaign's identifiers. Their numbers are stored in files and never change; their names are
// the analytics names, and lower-cased they name the members of the progress documents.
enum class WantedType : int {
  // Zero stands for no wanted: the background choice skips it when matching records, and a run
  // without a controller counts as None.
  None = 0,
  TutorialOne = 1,
  TutorialTwo = 2,
  TutorialThree = 3,
  // The numbers 4 to 9 are unused; from 10 to 41 they run without a gap.
  BanjoOne = 10,
  VivorIvu = 11,
  BanjoThree = 12,
  BanjoFour = 13,
  BanjoFive = 14,
  AlienOne = 15,
  AlienTwo = 16,
  AlienThree = 17,
  AlienFour = 18,
  AlienFive = 19,
  AlienSix = 20,
  AlienSeven = 21,
  RobotsOne = 22,
  RobotsTwo = 23,
  RobotsThree = 24,
  RobotsFour = 25,
  RobotsFive = 26,
  RobotsSix = 27,
  RobotsSeven = 28,
  RobotsEight = 29,
  // The singular spelling is part of the key "robotnine", so correcting it would make the code
  // look for a different member in saved progress.
  RobotNine = 30,
  RobotsTen = 31,
  SunGardianOne = 32,
  SunGardianTwo = 33,
  SunGardianThree = 34,
  SunGardianFour = 35,
  SunGardianFive = 36,
  SunGardianSix = 37,
  SunGardianSeven = 38,
  SunGardianEight = 39,
  TheSun = 40,
  Multiplayer = 41,
};

// The wanted numbers do not follow this order: the aliens (15 to 21) come before the robots (22 to
// 31), while here Robots is 3 and Aliens is 4. Look up a wanted's chapter in the content, as
// FindChapterOfWanted does, and do not work it out from number ranges.
enum class ChapterType : int {
  None = 0,
  // Never becomes the active chapter on loading, since LoadActiveChapter replaces None and
  // Tutorial with Banjo.
  Tutorial = 1,
  Banjo = 2,
  Robots = 3,
  Aliens = 4,
  Beasts = 5,
  ComingSoon = 6,
};

// The onboarding lessons in the order a new player meets them.
enum class OnboardingStage : int {
  // The stages are numbered 0 to 8 without a gap, so a lesson added between two others cannot keep
  // both the numeric order and the stored numbers.
  None = 0,
  FirstWanted = 1,
  Shield = 2,
  Load = 3,
  Shoot = 4,
  Booster = 5,
  CollectingWhistleLootMode = 6,
  ShowTrait = 7,
  Done = 8,
};

template <>
struct EnumNames<WantedType> {
  static constexpr std::array<EnumName<WantedType>, 37> table{{
      {WantedType::None, "None"},
      {WantedType::TutorialOne, "TutorialOne"},
      {WantedType::TutorialTwo, "TutorialTwo"},
      {WantedType::TutorialThree, "TutorialThree"},
      {WantedType::BanjoOne, "BanjoOne"},
      {WantedType::VivorIvu, "VivorIvu"},
      {WantedType::BanjoThree, "BanjoThree"},
      {WantedType::BanjoFour, "BanjoFour"},
      {WantedType::BanjoFive, "BanjoFive"},
      {WantedType::AlienOne, "AlienOne"},
      {WantedType::AlienTwo, "AlienTwo"},
      {WantedType::AlienThree, "AlienThree"},
      {WantedType::AlienFour, "AlienFour"},
      {WantedType::AlienFive, "AlienFive"},
      {WantedType::AlienSix, "AlienSix"},
      {WantedType::AlienSeven, "AlienSeven"},
      {WantedType::RobotsOne, "RobotsOne"},
      {WantedType::RobotsTwo, "RobotsTwo"},
      {WantedType::RobotsThree, "RobotsThree"},
      {WantedType::RobotsFour, "RobotsFour"},
      {WantedType::RobotsFive, "RobotsFive"},
      {WantedType::RobotsSix, "RobotsSix"},
      {WantedType::RobotsSeven, "RobotsSeven"},
      {WantedType::RobotsEight, "RobotsEight"},
      {WantedType::RobotNine, "RobotNine"},
      {WantedType::RobotsTen, "RobotsTen"},
      {WantedType::SunGardianOne, "SunGardianOne"},
      {WantedType::SunGardianTwo, "SunGardianTwo"},
      {WantedType::SunGardianThree, "SunGardianThree"},
      {WantedType::SunGardianFour, "SunGardianFour"},
      {WantedType::SunGardianFive, "SunGardianFive"},
      {WantedType::SunGardianSix, "SunGardianSix"},
      {WantedType::SunGardianSeven, "SunGardianSeven"},
      {WantedType::SunGardianEight, "SunGardianEight"},
      {WantedType::TheSun, "TheSun"},
      {WantedType::Multiplayer, "Multiplayer"},
  }};
};

// The array size is written out, so a new chapter needs both a row and a larger size; an eighth
// row alone does not compile.
template <>
struct EnumNames<ChapterType> {
  static constexpr std::array<EnumName<ChapterType>, 7> table{{
      {ChapterType::None, "None"},
      {ChapterType::Tutorial, "Tutorial"},
      {ChapterType::Banjo, "Banjo"},
      {ChapterType::Robots, "Robots"},
      {ChapterType::Aliens, "Aliens"},
      {ChapterType::Beasts, "Beasts"},
      {ChapterType::ComingSoon, "ComingSoon"},
  }};
};

// One row for each stage, 0 to 8, in the order of their numbers.
template <>
struct EnumNames<OnboardingStage> {
  static constexpr std::array<EnumName<OnboardingStage>, 9> table{{
      {OnboardingStage::None, "None"},
      {OnboardingStage::FirstWanted, "FirstWanted"},
      {OnboardingStage::Shield, "Shield"},
      {OnboardingStage::Load, "Load"},
      {OnboardingStage::Shoot, "Shoot"},
      {OnboardingStage::Booster, "Booster"},
      {OnboardingStage::CollectingWhistleLootMode, "CollectingWhistleLootMode"},
      {OnboardingStage::ShowTrait, "ShowTrait"},
      {OnboardingStage::Done, "Done"},
  }};
};

// Names as spelt; empty for a number outside the enumeration.
std::string_view WantedTypeName(WantedType type);
std::string_view ChapterTypeName(ChapterType type);
std::string_view OnboardingStageName(OnboardingStage stage);
// The lower-cased name: the member name in the progress documents and remote keys.
std::string WantedKey(WantedType type);
// Words are joined without a separator: ComingSoon gives "comingsoon".
std::string ChapterKey(ChapterType type);
std::string OnboardingStageKey(OnboardingStage stage);

std::optional<WantedType> ParseWantedType(std::string_view name);
std::optional<ChapterType> ParseChapterType(std::string_view name);
// An unknown number gives an empty optional and not None, so a caller can tell a bad value from a
// stored zero.
std::optional<WantedType> WantedTypeFromNumber(long long number);
std::optional<ChapterType> ChapterTypeFromNumber(long long number);
std::optional<OnboardingStage> OnboardingStageFromNumber(long long number);

}  // namespace corvane

// Single values are stored as their numbers; a number outside the enumeration makes the file
// unreadable, as a damaged one.
namespace nlohmann {
// Without these specialisations nlohmann would fall back to its own enum conversion, which accepts
// any number unchecked. Code that reads or writes these types as JSON must therefore include this
// header.
template <>
struct adl_serializer<corvane::WantedType> {
  // The cast to int is needed: assigning the enum itself would call this same function again
  // without end.
  static void to_json(json& j, corvane::WantedType value) { j = static_cast<int>(value); }
  static void from_json(const json& j, corvane::WantedType& value);
};
template <>
struct adl_serializer<corvane::ChapterType> {
  static void to_json(json& j, corvane::ChapterType value) { j = static_cast<int>(value); }
  static void from_json(const json& j, corvane::ChapterType& value);
};
template <>
struct adl_serializer<corvane::OnboardingStage> {
  static void to_json(json& j, corvane::OnboardingStage value) { j = static_cast<int>(value); }
  static void from_json(const json& j, corvane::OnboardingStage& value);
};
}  // namespace nlohmann
