/*
 * Converts action skins to and from their name, lower-case key and number. Names and keys are
 * found by walking the name table; numbers are range-checked before the cast, so no value outside
 * the enumeration comes back.
 */
#include "foundation/encounter/action_skin_type.h"

#include <cctype>

namespace corvane {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Passing a negative value other than EOF to tolower is undefined, and a plain char can hold
  // one, hence the cast to unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::string_view ActionSkinTypeName(ActionSkinType type) {
  const auto index = static_cast<long long>(type);
  if (index < 0 || index >= kActionSkinTypeCount) return {};
  return EnumNames<ActionSkinType>::table[static_cast<std::size_t>(index)].name;
}

std::string ActionSkinTypeKey(ActionSkinType type) { return Lower(ActionSkinTypeName(type)); }

std::optional<ActionSkinType> ParseActionSkinType(std::string_view name) {
  for (const EnumName<ActionSkinType>& entry : EnumNames<ActionSkinType>::table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

std::optional<ActionSkinType> ActionSkinTypeFromKey(std::string_view key) {
  for (const EnumName<ActionSkinType>& entry : EnumNames<ActionSkinType>::table) {
    // Only the table's name is lowered; the key must already be lower case, so "aura" finds Aura
    // and "Aura" finds nothing.
    if (Lower(entry.name) == key) return entry.value;
  }
  return std::nullopt;
}

std::optional<ActionSkinType> ActionSkinTypeFromNumber(long long number) {
  if (number < 0 || number >= kActionSkinTypeCount) return std::nullopt;
  return static_cast<ActionSkinType>(number);
}

}  // namespace corvane
