#include "economy/campaign_links.h"

#include "duel/duel_collaborators.h"
#include "engine/log.h"

namespace corvane {

IronsourceControllerInterface* FindRewardedVideos(const engine::Engine& engine) {
  auto* const ads = FindCollaborator<IronsourceControllerInterface>(engine, "IronsourceController");
  if (ads == nullptr) engine::Log::Warning("No rewarded video without an IronsourceController");
  return ads;
}

LootOnboarding* LootOnboarding::Find(const engine::Engine& engine) {
  return FindCollaborator<LootOnboarding>(engine, kObjectName);
}

MerchantRun* MerchantRun::Find(const engine::Engine& engine) {
  return FindCollaborator<MerchantRun>(engine, kObjectName);
}

WantedProgress* WantedProgress::Find(const engine::Engine& engine) {
  return FindCollaborator<WantedProgress>(engine, kObjectName);
}

}  // namespace corvane
