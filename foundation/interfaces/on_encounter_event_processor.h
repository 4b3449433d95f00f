#pragma once

namespace corvane {

// Listens for the end of a duel.
class IOnEncounterEventProcessor {
 public:
  virtual ~IOnEncounterEventProcessor() = default;
  virtual void OnEncounterEnd() = 0;
};

}  // namespace corvane
