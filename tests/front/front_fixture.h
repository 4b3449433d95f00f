/*
 * Builds the campaign with the economy's managers and the front scenes, then lets tests open the
 * map and use it through a scripted mouse. StartFront comes first, then any saved state the map
 * should find, then OpenMap, because the map takes that state up while it opens. Clicks are
 * planned for coming frames and take effect only as those frames run.
 */
#pragma once

#include <map>
#include <string>

#include "engine/presentation/camera.h"
#include "foundation/audio/audio_settings_controller.h"
#include "economy/gold_controller.h"
#include "economy/items.h"
#include "economy/player_booster_inventory.h"
#include "economy/economy_displays.h"
#include "economy/economy_scenes.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/unlock_receive.h"
#include "economy/unlock_tracker.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/ui/map_start_up_flag.h"
#include "front/chapter_carousel.h"
#include "front/level_popup.h"
#include "front/map_scene.h"
#include "front/map_screen_init.h"
#include "front/menu_shell.h"
#include "foundation/managers.h"
#include "front/shop_rv_charge.h"
#include "front/wanted_list.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {

// The booster stock, as the economy keeps it: set to exactly these counts.
inline void SetBoosters(engine::Engine& engine, const std::map<BoosterType, int>& counts) {
  // The stock must already exist, so StartFront has to run before this.
  PlayerBoosterInventory* stock = Find<PlayerBoosterInventory>(engine);
  BoosterEntries items;
  for (const auto& [type, count] : counts) items.push_back(MakeBoosterEntry(type, count));
  // With an empty map the list is empty too, which is how a test takes all boosters away.
  stock->SetGrantedItems(items);
}

// The campaign's first scene with the menus' object, and the real "map".
class FrontTest : public CampaignTest {
 protected:
  // A test may end in the middle of the start-up sequence. The flag is cleared here, while the
  // base class still has its engine.
  ~FrontTest() override {
    engine().Session<MapStartUpFlag>().in_map_init_animation = false;
  }

  void StartFront(bool onboarding_done = true, LinkSettings links = {}) {
    Start(onboarding_done);
    CreateManager<ShopRVCharge>(engine());
    // The economy's wallet and stock, as the first scene has them.
    boosters = &CreateManager<PlayerBoosterInventory>(engine());
    gold = &CreateManager<GoldController>(engine());
    // Loaded once and shared: the providers below take their booster and skin lists from it, and
    // the map scenes get the same object.
    const auto economy = std::make_shared<const EconomyContent>(
        LoadEconomyContent(engine().platform().assets_folder(), assets.enemies));
    CreateManager<BoosterDataProvider>(engine(), economy->boosters);
    skins = &CreateManager<ActionSkinDataProvider>(engine(), economy->skins.skins);
    CreateManager<UnlockTracker>(engine());
    CreateManager<UnlockReceiveSlots>(engine());
    FrontSettings settings;
    settings.links = std::move(links);
    // The fixture's assets are copied into the shared object, so changing them after this call
    // does not reach the scenes.
    RegisterFrontScenes(engine(), std::make_shared<const CampaignAssets>(assets), economy,
                        std::make_shared<const FrontContent>(
                            LoadFrontContent(engine().platform().assets_folder())),
                        std::move(settings));
  }

  // Opens the map and lets its start-up sequence end.
  void OpenMap() {
    engine().LoadScene(kMapScene);
    // These frames carry out the load and let the sequence raise its flag. Without them the wait
    // below could find the flag still false and end at once.
    RunFrames(2);
    engine().RunUntil([this] { return !engine().Session<MapStartUpFlag>().in_map_init_animation; }, 400);
    RunFrames(12);  // the opening reveal's input lock
  }

  // Passing true to Find includes hidden objects, so tests can inspect a closed popup or a screen
  // that is not shown.
  template <class T>
  T& Get(const std::string& name) {
    engine::GameObject* object = engine().Find(name, true);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<T>();
  }
  // False both for an object that does not exist and for one that is hidden, itself or through a
  // parent.
  bool Shown(const std::string& name) {
    engine::GameObject* object = engine().Find(name, true);
    return object != nullptr && object->active_in_hierarchy();
  }

  // A click of the scripted mouse on the object's place; the frames of the press are run.
  void Click(const std::string& name) {
    // Find without the second argument skips hidden objects, so a test cannot click something the
    // player would not see.
    engine::GameObject* object = engine().Find(name);
    ASSERT_NE(object, nullptr) << name << " is not shown";
    ClickAt(object->world_position().xy());
  }
  void ClickAt(engine::Vec2 world) {
    const engine::Vec2 screen = engine::Camera::main(engine())->WorldToScreen(world);
    // The press is planned for the next frame and the release for the one after. Three frames are
    // run, which leaves one for the reaction.
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, screen);
    script().MouseUp(frame + 1, screen);
    RunFrames(3);
  }
  // Adding 0.5 rounds to the nearest frame, so a quotient of 29.99 runs 30 frames and not 29.
  void Seconds(double seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5)); }

  // Looked up at each call, because opening the map again makes new objects.
  MenuNavigationController& shell() {
    return *corvane::Find<MenuNavigationController>(engine());
  }
  MenuScreenController& screens() { return Get<MenuScreenController>("MenuScreenController"); }
  NavigationTabs& tab(const std::string& name) { return Get<NavigationTabs>(name); }
  LevelPopupController& popup() { return Get<LevelPopupController>("LevelPopup"); }
  ChapterWantedListDisplay& list() {
    return *engine().Find(std::string(ChapterWantedListDisplay::kObjectName), true)
                ->GetComponent<ChapterWantedListDisplay>();
  }
  // An empty string means that there is no audio controller or that no theme is active.
  std::string Theme() {
    const AudioController* audio = Find<AudioController>(engine());
    return audio != nullptr && audio->active_theme ? audio->active_theme->scene_name : "";
  }

  // These three are null until StartFront has run. The engine owns the objects.
  PlayerBoosterInventory* boosters = nullptr;
  GoldController* gold = nullptr;
  ActionSkinDataProvider* skins = nullptr;
};

}  // namespace corvane::testing
