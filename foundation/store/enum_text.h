/*
 * Converts between enumeration values, their names and their numbers by walking the EnumNames
 * table in order, so the first matching entry wins. A miss gives an empty view or nullopt and
 * never throws.
 */
#pragma once

#include <optional>
#include <string_view>

#include "foundation/store/json_types.h"

namespace corvane {

// Lookups in an enumeration's name table (EnumNames<E>).
template <class E>
std::string_view EnumText(E value) {
  for (const auto& entry : EnumNames<E>::table) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

template <class E>
std::optional<E> EnumFromText(std::string_view name) {
  for (const auto& entry : EnumNames<E>::table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

template <class E>
std::optional<E> EnumFromNumber(long long number) {
  for (const auto& entry : EnumNames<E>::table) {
    // Compared as long long, so a number too big for the enumeration is not narrowed into a match:
    // 257 does not become 1 in an 8-bit type.
    if (static_cast<long long>(entry.value) == number) return entry.value;
  }
  return std::nullopt;
}

}  // namespace corvane
