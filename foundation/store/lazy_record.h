#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

// A lasting record read from its key at its first use and then kept in memory; each change is
// written at once. A damaged file counts as a missing one (the store sets it aside). Kept in an
// engine's session (Engine::Session), it is read once per start of the game.
template <class T>
class LazyRecord {
 public:
  LazyRecord(engine::Engine& engine, std::string key) : engine_(engine), key_(std::move(key)) {}

  T& Get() {
    if (!value_) value_ = Store().LoadOrDefault();
    return *value_;
  }

  // Replaces the value in memory; Save writes it.
  void Set(T value) { value_ = std::move(value); }

  // Throws when the write failed; the value in memory stays.
  void SaveOrThrow() { Store().Save(Get()); }

  // A failed write is logged; the value in memory stays right and is written again next time.
  void Save(std::string_view what) {
    try {
      SaveOrThrow();
    } catch (const std::exception& error) {
      engine::Log::Error("Could not save " + std::string(what) + ": " + error.what());
    }
  }

  void Remove() const { Store().Remove(); }

 private:
  DataSerializer<T> Store() const { return DataSerializer<T>(engine_, key_); }

  engine::Engine& engine_;
  std::string key_;
  std::optional<T> value_;
};

}  // namespace corvane
