#include "economy/campaign_links.h"

#include "duel/duel_collaborators.h"
#include "engine/log.h"

namespace corvane {

IronsourceControllerInterface* FindRewardedVideos(const engine::Engine& engine) {
  auto* const ads = FindCollaborator<IronsourceControllerInterface>(engine, "IronsourceController");
  if (ads == nullptr) engine::Log::Warning("No rewarded video without an IronsourceController");
  return ads;
}

}  // namespace corvane
