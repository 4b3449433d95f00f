#pragma once

// Reading the economy's store files: numbers are checked against their type and range, and a file
// that cannot be read is told apart from a missing one, so that nothing is written over data that
// could not be read.

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/json_types.h"

namespace corvane {

// The member as an integer in [low, high]; a member missing keeps `fallback`. Anything else (a
// float, a text, a number out of range) throws std::invalid_argument naming the member.
inline int ReadBoundedInt(const nlohmann::json& object, std::string_view member, int low, int high,
                          int fallback) {
  if (!object.is_object()) throw std::invalid_argument("expected a JSON object");
  const auto found = object.find(member);
  if (found == object.end()) return fallback;
  if (!found->is_number_integer()) {
    throw std::invalid_argument("\"" + std::string(member) + "\" is not an integer");
  }
  const bool is_unsigned = found->is_number_unsigned();
  const long long value = is_unsigned && found->get<unsigned long long>() >
                                             static_cast<unsigned long long>(
                                                 std::numeric_limits<long long>::max())
                              ? std::numeric_limits<long long>::max()
                              : found->get<long long>();
  if (value < low || value > high) {
    throw std::invalid_argument("\"" + std::string(member) + "\" is out of range");
  }
  return static_cast<int>(value);
}

enum class StoreReadOutcome {
  Read,
  Missing,
  // The file could not be trusted (damaged, or not a file the store reads) or could not be read:
  // it was moved aside with the store's helper and reads as missing.
  SetAside,
  // It could not even be moved aside: the store holds its writes for this run, so nothing is
  // written over it.
  Unreadable,
};

template <class T>
struct StoreRead {
  T value{};
  StoreReadOutcome outcome = StoreReadOutcome::Missing;

  bool writable() const { return outcome != StoreReadOutcome::Unreadable; }
};

// Loads `store` and tells what was found; anything but a readable value gives T's default.
template <class T>
StoreRead<T> ReadStore(const DataSerializer<T>& store) {
  StoreRead<T> read;
  const auto set_aside = [&](const std::exception& problem, std::string_view suffix) {
    read.value = T{};
    store_detail::SetAside(store.engine(), store.key(), store.path(), problem, suffix);
    read.outcome = store_detail::WritesHeld(store.engine(), store.path())
                       ? StoreReadOutcome::Unreadable
                       : StoreReadOutcome::SetAside;
  };
  try {
    if (!store.Exists()) return read;
    read.value = store.Load();
    read.outcome = StoreReadOutcome::Read;
  } catch (const DamagedFileError& error) {
    set_aside(error, ".damaged");
  } catch (const std::exception& error) {
    set_aside(error, ".unreadable");
  }
  return read;
}

}  // namespace corvane
