#pragma once

#include <string_view>

namespace corvane {

// The loot horse's whistles, which the duel reports with each encounter.
class LootHorseControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "LootHorseController";

  virtual ~LootHorseControllerInterface() = default;
  // The whistle count.
  virtual int GetUses() const = 0;
};

}  // namespace corvane
