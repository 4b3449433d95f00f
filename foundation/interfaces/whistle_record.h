#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The loot horse's lasting whistle record. The economy's loot horse implements this on the
// process-wide object named kObjectName; the whistle lesson of the tutorial starts the record
// afresh once the player has been shown the whistle. Without it the lesson resets nothing.
// Main thread.
class WhistleRecord {
 public:
  static constexpr const char* kObjectName = "LootHorseController";

  virtual ~WhistleRecord() = default;

  // The whistles left now, 0 to 10.
  virtual int GetUses() const = 0;
  // Replaces the stored record by a fresh one with the starting whistles.
  virtual void RemoveData() = 0;

  static WhistleRecord* Find(const engine::Engine& engine) {
    engine::GameObject* const object = engine.Find(kObjectName);
    return object != nullptr ? object->GetComponent<WhistleRecord>() : nullptr;
  }
};

}  // namespace corvane
