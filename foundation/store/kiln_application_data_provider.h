#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"

namespace corvane {

// Records the persistent data folder for every store of its engine. It lives in the first scene
// and wakes before the managers that build stores; a second one destroys itself.
class KilnApplicationDataProvider : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "KilnApplicationDataProvider";

  // The folder of every store file; empty until the provider wakes.
  std::string persistent_data_path;

  void Awake() override;
};

}  // namespace corvane
