/*
 * Converts avatars between number, enum value and text such as "Alien_3", driven by one table of
 * families, so that both text directions agree.
 */
#include "multiplayer/protocol/multiplayer_types.h"

#include <charconv>

namespace corvane {
namespace {

struct Family {
  std::string_view name;
  int first;
  int count;
};

// Each family starts where the one before ends: 1+3=4, 4+11=15, 15+21=36, 36+20=56, and 56+4 is
// kCharacterSkinTypeCount. A changed count must keep this chain, or numbers overlap or lose their
// names.
constexpr std::array<Family, 5> kFamilies{{
    {"Family", 1, 3},
    {"Bandit", 4, 11},
    {"Alien", 15, 21},
    {"Robots", 36, 20},
    {"Gardians", 56, 4},
}};

}  // namespace

std::string CharacterSkinTypeName(CharacterSkinType type) {
  const int number = static_cast<int>(type);
  if (number == 0) return "None";
  for (const Family& family : kFamilies) {
    if (number >= family.first && number < family.first + family.count) {
      // Number 17 lies in Alien, which starts at 15, so the index is 17-15+1=3.
      return std::string(family.name) + "_" + std::to_string(number - family.first + 1);
    }
  }
  return {};
}

std::optional<CharacterSkinType> ParseCharacterSkinType(std::string_view name) {
  if (name == "None") return CharacterSkinType::None;
  const std::size_t separator = name.rfind('_');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view family_name = name.substr(0, separator);
  const std::string_view digits = name.substr(separator + 1);
  int index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole rest must be digits without a leading zero, so "Alien_03" and "Alien_3x" are refused
  // and each avatar has one spelling. A negative index parses but fails the range test below.
  if (digits.empty() || digits.front() == '0' || error != std::errc() ||
      end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  for (const Family& family : kFamilies) {
    if (family.name == family_name && index >= 1 && index <= family.count) {
      return static_cast<CharacterSkinType>(family.first + index - 1);
    }
  }
  return std::nullopt;
}

std::optional<CharacterSkinType> CharacterSkinTypeFromNumber(long long number) {
  // The comparison happens before the cast, at full width, so large numbers cannot wrap into a
  // valid avatar.
  if (number < 0 || number >= kCharacterSkinTypeCount) return std::nullopt;
  return static_cast<CharacterSkinType>(number);
}

}  // namespace corvane
