#include "campaign/generic_unlocks.h"

#include "campaign/wanted_data_provider.h"
#include "engine/engine.h"
#include "foundation/trackers/player_generic_data.h"

namespace corvane {
namespace {

bool IsBanjoWantedComplete(const engine::Engine& engine, WantedType wanted) {
  const WantedDataProvider* provider = WantedDataProvider::Find(engine);
  return provider != nullptr && provider->IsArbitraryWantedComplete(ChapterType::Banjo, wanted);
}

}  // namespace

bool GenericUnlocks::AreSkinsUnlocked(const engine::Engine& engine) {
  return IsBanjoWantedComplete(engine, WantedType::BanjoFive) ||
         PlayerGenericData::IsStreamerModeOn();
}

bool GenericUnlocks::IsShopUnlocked(const engine::Engine& engine) {
  return IsBanjoWantedComplete(engine, WantedType::TutorialThree);
}

}  // namespace corvane
