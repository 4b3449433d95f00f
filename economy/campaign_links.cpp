/*
 * Gives the economy's video buttons one shared lookup that logs a missing controller, leaving the
 * caller to test the result for null.
 */
#include "economy/campaign_links.h"

#include "duel/duel_collaborators.h"
#include "engine/log.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"

namespace corvane {

IronsourceControllerInterface* FindRewardedVideos(const engine::Engine& engine) {
  auto* const ads = Find<IronsourceControllerInterface>(engine);
  if (ads == nullptr) engine::Log::Warning("No rewarded video without an IronsourceController");
  return ads;
}

}  // namespace corvane
