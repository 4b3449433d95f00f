#pragma once

// The shop and skins screens of "map" and the reward presentation they play inside it.

#include "economy/economy_content.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "foundation/ui/slice_transition_controller.h"
#include "front/menu_types.h"
#include "front/shop_content.h"

namespace corvane {

class ShopScreenConroller;
class SkinSelectScreen;

// The reward presentation as a template: the skin reveal with its dialog and the shop's box
// opening, drawn over the whole map and modal while it lives.
engine::Template PresentationTemplate(const LootLooks& looks);

// The shop (inactive until its tab shows it): the tab row over the list of cards (the booster
// bundles, the daily claim, the video loot and the skins card), the are-you-sure popup and the
// gold balance.
ShopScreenConroller& BuildShopScreen(engine::Engine& engine, SliceTransitionController& transition,
                                     const ShopContent& shop, const LootLooks& looks);

// The skins screen (inactive until its tab shows it): a tile per skin of the catalogue, the info
// panel, the action button, the equipped skins and the target practice.
SkinSelectScreen& BuildSkinsScreen(engine::Engine& engine, SliceTransitionController& transition,
                                   const LinkSettings& links, const LootLooks& looks);

}  // namespace corvane
