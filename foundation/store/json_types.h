#pragma once

// JSON glue shared by every stored record: one checked conversion of stored values, optionals as
// null, dates as ISO 8601 text, dictionaries keyed by an enumeration with the value names as member
// names.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content.h"
#include "engine/wall_clock.h"

namespace corvane {

namespace store_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

[[noreturn]] inline void WrongValue(const char* expected, const nlohmann::json& value) {
  throw std::invalid_argument(std::string("expected ") + expected + ", not " +
                              engine::Excerpt(value.dump()));
}
}  // namespace store_detail

// A stored value as T, every number checked against T: an integer type takes only a whole number
// in its range (no fraction, no exponent form), a floating type any number it can hold, bool only
// true or false, and an enumeration stored as a number a whole number of its underlying type that
// its own from_json, where it has one, accepts. nlohmann's own conversions would truncate 2.7, wrap
// 2^32+5 and leave 1e300 undefined, and a stored file is outside data. Optionals, lists and the
// members of records (ReadMember) go through it too; any other type is left to its own from_json.
// Throws std::invalid_argument or a JSON error.
template <class T>
T ReadStored(const nlohmann::json& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) store_detail::WrongValue("true or false", value);
    return value.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    // The range check comes first; the enumeration's own from_json, where it has one, then
    // refuses the numbers it has no value for.
    if (value.is_number()) ReadStored<std::underlying_type_t<T>>(value);
    return value.get<T>();
  } else if constexpr (std::is_integral_v<T>) {
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (std::in_range<T>(number)) return static_cast<T>(number);
    } else if (value.is_number_integer()) {
      const auto number = value.get<std::int64_t>();
      if (std::in_range<T>(number)) return static_cast<T>(number);
    }
    const std::string range = "a whole number from " +
                              std::to_string(std::numeric_limits<T>::min()) + " to " +
                              std::to_string(std::numeric_limits<T>::max());
    store_detail::WrongValue(range.c_str(), value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (value.is_number()) {
      const double number = value.get<double>();
      if (std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max())) {
        return static_cast<T>(number);
      }
    }
    std::ostringstream range;
    range << "a number from " << std::numeric_limits<T>::lowest() << " to "
          << std::numeric_limits<T>::max();
    store_detail::WrongValue(range.str().c_str(), value);
  } else if constexpr (store_detail::IsOptional<T>::value) {
    if (value.is_null()) return std::nullopt;
    return ReadStored<typename T::value_type>(value);
  } else if constexpr (store_detail::IsVector<T>::value) {
    if (!value.is_array()) store_detail::WrongValue("a list", value);
    T list;
    list.reserve(value.size());
    for (const nlohmann::json& item : value) {
      list.push_back(ReadStored<typename T::value_type>(item));
    }
    return list;
  } else {
    return value.get<T>();
  }
}

// ReadStored of the value of the member `name`, whose error names the member.
template <class T>
T ReadStoredMember(const nlohmann::json& value, std::string_view name) {
  try {
    return ReadStored<T>(value);
  } catch (const std::exception& error) {
    throw std::invalid_argument("\"" + engine::Excerpt(name) + "\": " + error.what());
  }
}

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// An enumeration's name table: define EnumNames<E> for it with a member
// `static constexpr std::array<EnumName<E>, N> table`, and every std::map<E, V> is written as an
// object whose member names are the value names.
template <class E>
struct EnumNames {};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires {
  EnumNames<E>::table;
};

// A value missing from the table is written as its number, and read back from it.
template <class E, class V>
nlohmann::json EnumKeyedToJson(const std::map<E, V>& map, std::span<const EnumName<E>> names) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : map) {
    std::string name = std::to_string(static_cast<long long>(key));
    for (const EnumName<E>& entry : names) {
      if (entry.value == key) name = std::string(entry.name);
    }
    object[name] = value;
  }
  return object;
}

// Members whose names the table does not know are ignored.
template <class E, class V>
std::map<E, V> EnumKeyedFromJson(const nlohmann::json& object, std::span<const EnumName<E>> names) {
  if (!object.is_object()) throw std::invalid_argument("expected a JSON object");
  std::map<E, V> map;
  for (const auto& [name, value] : object.items()) {
    std::optional<E> key;
    for (const EnumName<E>& entry : names) {
      if (entry.name == name) key = entry.value;
    }
    std::underlying_type_t<E> number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    if (!key && !name.empty() && error == std::errc() && stop == end) {
      key = static_cast<E>(number);
    }
    if (key) map[*key] = ReadStoredMember<V>(value, name);
  }
  return map;
}

// Reads a record's member through ReadStored when the object has it; a missing member keeps the
// field's value (the one the record's constructor gave it). An error names the member.
template <class V>
void ReadMember(const nlohmann::json& object, std::string_view name, V& field) {
  if (!object.is_object()) throw std::invalid_argument("expected a JSON object");
  const auto found = object.find(name);
  if (found != object.end()) field = ReadStoredMember<V>(*found, name);
}

}  // namespace corvane

namespace nlohmann {

template <class T>
struct adl_serializer<std::optional<T>> {
  static void to_json(json& j, const std::optional<T>& value) {
    if (value) {
      j = *value;
    } else {
      j = nullptr;
    }
  }
  static void from_json(const json& j, std::optional<T>& value) {
    if (j.is_null()) {
      value.reset();
    } else {
      value = corvane::ReadStored<T>(j);
    }
  }
};

template <>
struct adl_serializer<engine::DateTime> {
  static void to_json(json& j, const engine::DateTime& value) { j = value.ToIso8601(); }
  static void from_json(const json& j, engine::DateTime& value) {
    value = engine::DateTime::ParseIso8601(j.get<std::string>());
  }
};

template <class E, class V>
struct adl_serializer<std::map<E, V>, std::enable_if_t<corvane::HasEnumNames<E>>> {
  static void to_json(json& j, const std::map<E, V>& map) {
    j = corvane::EnumKeyedToJson<E, V>(map, corvane::EnumNames<E>::table);
  }
  static void from_json(const json& j, std::map<E, V>& map) {
    map = corvane::EnumKeyedFromJson<E, V>(j, corvane::EnumNames<E>::table);
  }
};

}  // namespace nlohmann
