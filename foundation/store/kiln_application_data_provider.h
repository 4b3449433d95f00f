#pragma once

#include <string>

#include "engine/object.h"

namespace corvane {

// Records the persistent data folder for every store of the game. It lives in the first scene and
// wakes before the managers that build stores; a second one destroys itself.
class KilnApplicationDataProvider : public engine::Component {
 public:
  // The folder of every store file; empty until the first provider wakes.
  static inline std::string persistentDataPath;

  void Awake() override;
};

}  // namespace corvane
