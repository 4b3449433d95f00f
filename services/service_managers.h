#pragma once

#include "engine/engine.h"
#include "services/services_settings.h"

namespace corvane {

// The online services' composition point: adds their managers to the first scene in their creation
// order (the analytics client, its reporter, the remote configuration, the ads controller with the
// desktop ad provider). Offline settings say so in one info line.
void AddServiceManagers(engine::Engine& engine, const ServicesSettings& settings);

}  // namespace corvane
