#pragma once

// The rewarded videos as the economy's three video buttons reach them. Onboarding's loot lessons,
// the run at a merchant stop and the wanted progress are interfaces in foundation/interfaces/.

#include "engine/engine.h"
#include "foundation/interfaces/loot_onboarding.h"
#include "foundation/interfaces/merchant_run.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/interfaces/wanted_progress.h"

namespace corvane {

class IronsourceControllerInterface;

// The rewarded videos ("IronsourceController"); null, with a warning, when there are none.
IronsourceControllerInterface* FindRewardedVideos(const engine::Engine& engine);

}  // namespace corvane
