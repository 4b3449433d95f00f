#pragma once

// JSON glue shared by every stored record: optionals as null, dates as ISO 8601 text, dictionaries
// keyed by an enumeration with the value names as member names.

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/wall_clock.h"

namespace corvane {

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
    long long number = 0;
    const char* end = name.data() + name.size();
    if (!key && !name.empty() && std::from_chars(name.data(), end, number).ptr == end) {
      key = static_cast<E>(number);
    }
    if (key) map[*key] = value.template get<V>();
  }
  return map;
}

// Reads a record's member when the object has it; a missing member keeps the field's value (the
// one the record's constructor gave it).
template <class V>
void ReadMember(const nlohmann::json& object, std::string_view name, V& field) {
  if (!object.is_object()) throw std::invalid_argument("expected a JSON object");
  const auto found = object.find(name);
  if (found != object.end()) found->get_to(field);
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
      value = j.template get<T>();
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
