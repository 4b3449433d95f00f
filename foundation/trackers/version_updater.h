#pragma once

#include <string>

#include "engine/object.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

// Records the version of the app that ran last, under "last_version_played".
class VersionUpdater : public engine::Component {
 public:
  static DataSerializer<std::string> VersionUpdaterSerializer();

  void Start() override;
};

}  // namespace corvane
