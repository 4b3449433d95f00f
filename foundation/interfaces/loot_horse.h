#pragma once

#include <string_view>

namespace corvane {

// The loot horse's lasting whistle record. The economy's loot horse implements this on the
// process-wide object named kObjectName; the duel reports the whistle count with each encounter,
// and the whistle lesson of the tutorial starts the record afresh once the player has been shown
// the whistle. Without it the count is not reported and the lesson resets nothing. Main thread.
class LootHorseControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "LootHorseController";

  virtual ~LootHorseControllerInterface() = default;
  // The whistles left now, 0 to 10.
  virtual int GetUses() const = 0;
  // Replaces the stored record by a fresh one with the starting whistles.
  virtual void RemoveData() = 0;
};

}  // namespace corvane
