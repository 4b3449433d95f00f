/*
 * Answers menu gates from the player's progress, asking WantedDataProvider about single wanteds of
 * the Banjo chapter.
 */
#include "campaign/generic_unlocks.h"

#include "campaign/wanted_data_provider.h"
#include "engine/engine.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"

namespace corvane {
namespace {

// Without a WantedDataProvider the wanted counts as not complete, so the shop stays shut and the
// skins depend on streamer mode alone.
bool IsBanjoWantedComplete(const engine::Engine& engine, WantedType wanted) {
  const WantedDataProvider* provider = Find<WantedDataProvider>(engine);
  return provider != nullptr && provider->IsArbitraryWantedComplete(ChapterType::Banjo, wanted);
}

}  // namespace

bool GenericUnlocks::AreSkinsUnlocked(engine::Engine& engine) {
  return IsBanjoWantedComplete(engine, WantedType::BanjoFive) ||
         PlayerGenericData::IsStreamerModeOn(engine);
}

bool GenericUnlocks::IsShopUnlocked(engine::Engine& engine) {
  return IsBanjoWantedComplete(engine, WantedType::TutorialThree);
}

}  // namespace corvane
