#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

// Records the version of the app that ran last, under "last_version_played".
class VersionUpdater : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "VersionUpdater";

  static DataSerializer<std::string> VersionUpdaterSerializer(engine::Engine& engine);

  void Start() override;
};

}  // namespace corvane
