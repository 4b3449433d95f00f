// A new player's way through the real scenes with the mouse alone: the intro, the tutorial duel,
// the loot scene, the map, a poster's popup, a run of the first wanted, the shop and the skins.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "campaign/onboarding_controller.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "economy/skins/action_skin_data_provider.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "duel/screen/info_controller.h"
#include "engine/presentation/camera.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/ui/map_start_up_flag.h"
#include "foundation/ui/text_box_controller.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

class JourneyTest : public HeadlessTest {
 protected:
  std::vector<std::string> clicks;
  ~JourneyTest() override { engine().Session<MapStartUpFlag>().in_map_init_animation = false; }

  bool InputFree() {
    const InputController* input = Find<InputController>(engine());
    return input != nullptr && !input->input_lock;
  }
  // A click of the mouse on the object's place once input is free; false when it is not shown.
  bool Click(const std::string& name) {
    clicks.push_back(name);
    // A timed lock still running locks again at the next fixed step: input is free once it stays so.
    int free_frames = 0;
    engine().RunUntil([&] { free_frames = InputFree() ? free_frames + 1 : 0; return free_frames >= 3; }, 400);
    engine::GameObject* object = engine().Find(name);
    if (object == nullptr) return false;
    const engine::Vec2 screen = engine::Camera::main(engine())->WorldToScreen(object->world_position().xy());
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().MouseDown(frame, screen);
    script().MouseUp(frame + 1, screen);
    RunFrames(3);
    return true;
  }
  bool WaitForScene(const std::string& scene) {
    return engine().RunUntil([&] { return engine().active_scene() == scene; }, 3000);
  }
  bool WaitForDialog() {
    return engine().RunUntil(
        [this] {
          engine::GameObject* object = engine().Find("TutorialDialog");
          const auto* box = object != nullptr ? object->GetComponent<TextBoxController>() : nullptr;
          return box != nullptr && box->is_active && InputFree();
        },
        3000);
  }
  bool Shown(const std::string& name) {
    const engine::GameObject* object = engine().Find(name);
    return object != nullptr && object->active_in_hierarchy();
  }
  // A dialog waiting for its tap, by the name its maker gives it.
  bool DialogShown(const std::string& name) {
    engine::GameObject* object = engine().Find(name);
    const auto* box = object != nullptr ? object->GetComponent<TextBoxController>() : nullptr;
    return box != nullptr && box->is_active;
  }
  // Shoots when loaded, shields from a loaded enemy, loads otherwise; a button the duel has
  // locked is passed over.
  const char* DuelPress(const EncounterController& duel) {
    const auto open = [this](const char* name) {
      const engine::GameObject* object = engine().Find(name);
      const auto* button = object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
      return button != nullptr && !button->IsLocked();
    };
    if (duel.player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
    if (duel.enemy && duel.enemy->GetBullets() > 0 && duel.player->GetShieldUses() > 0 &&
        open("ShieldButton")) {
      return "ShieldButton";
    }
    return open("LoadButton") ? "LoadButton" : "ShieldButton";
  }
  // The press for this turn; when the last one did not play a turn, the next of the four.
  const char* NextPress(const EncounterController& duel) {
    static constexpr const char* kAll[] = {"ShootButton", "LoadButton", "ShieldButton", "BoosterButton"};
    if (duel.turn_count != last_turn_) {
      last_turn_ = duel.turn_count;
      refused_ = 0;
      return DuelPress(duel);
    }
    return kAll[refused_++ % 4];
  }
  int last_turn_ = -1;
  int refused_ = 0;
  // Plays on with the mouse (duels, dialogs, merchant stops, the loot scene) until the map is back
  // and its start-up sequence is over.
  void PlayOnToTheMap() {
    for (int step = 0; step < 1500; ++step) {
      const std::string scene = engine().active_scene();
      if (scene == kMapScene && !engine().Session<MapStartUpFlag>().in_map_init_animation &&
          InputFree()) {
        return;
      }
      RunFrames(4);
      if (!InputFree()) continue;
      if (DialogShown("TutorialDialog")) {
        // The trait lesson closes with the press of the button it points at.
        Click(Shown("TraitButton") && scene == kGameScene ? "TraitButton" : "TutorialDialog");
      } else if (DialogShown("RewardDialog")) {
        Click("RewardDialog");
      } else if (scene == kGameScene || scene == kGameShopScene) {
        const EncounterController* duel = Find<EncounterController>(engine());
        const InfoController* info = Find<InfoController>(engine());
        if (info != nullptr && info->is_open()) {
          Click("CloseButton");  // the info panel the trait lesson opened
        } else if (Shown("BulletModeButton")) {
          Click("BulletModeButton");  // the boss-win bonus: a shot per tap
        } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("WhistleButton")) {
          Click("WhistleButton");  // the loot horse carries the dropped sack off
        } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("LeaveSackButton")) {
          Click("LeaveSackButton");
        } else if (Shown("MerchantExitButton")) {
          Click("MerchantExitButton");
        } else if (Shown("MerchantLeaveButton")) {
          Click("MerchantLeaveButton");
        } else if (duel != nullptr && duel->IsWaitingForPress()) {
          Click(NextPress(*duel));
        }
      } else if (scene == kLootHorseScene) {
        if (Shown("LootShootButton")) {
          Click("LootShootButton");
        } else if (Shown("LootCollectButton")) {
          Click("LootCollectButton");
        }
      }
    }
    const EncounterController* duel = Find<EncounterController>(engine());
    FAIL() << "stuck in " << engine().active_scene() << " after " << (clicks.empty() ? "" : clicks.back())
           << (duel != nullptr && duel->IsEncounterEnded() ? ", the duel over" : "");
  }
  // The box opening of a purchase: the tap that opens it, then the collect button.
  void OpenThePurchase() {
    ASSERT_TRUE(engine().RunUntil([this] { return Shown("OpenBoxButton") && InputFree(); }, 600));
    Click("OpenBoxButton");
    ASSERT_TRUE(engine().RunUntil([this] { return Shown("CollectButton") && InputFree(); }, 600));
    Click("CollectButton");
    ASSERT_TRUE(engine().RunUntil(
        [this] { return engine().Find("ShopPurchasePresentation") == nullptr && InputFree(); }, 600));
  }
};

TEST_F(JourneyTest, ANewPlayerGoesFromTheIntroThroughTheTutorialToARunOfTheFirstWanted) {
  backend().set_frame_delta(0.05);
  RegisterScenes(engine(), LoadGameContent(engine().platform().assets_folder()));
  engine().LoadSceneNow(kIntroScene);
  ASSERT_TRUE(WaitForScene(kGameScene)) << "the map sends a new player into the tutorial";
  for (const char* lesson : {"ShieldButton", "LoadButton", "ShootButton", "BoosterButton"}) {
    ASSERT_TRUE(WaitForDialog()) << lesson;
    ASSERT_TRUE(Click(lesson)) << lesson;
  }
  std::vector<std::string> loaded;
  engine().scene_loaded_event.Add([&loaded](const std::string& scene) { loaded.push_back(scene); });
  PlayOnToTheMap();
  ASSERT_EQ(loaded, (std::vector<std::string>{kLootHorseScene, kMapScene}))
      << "the tutorial's sack opens in the loot scene, then the map";
  ASSERT_NE(engine().Find("Poster0"), nullptr) << "the posters of the first chapter";

  // The tutorial's poster is done; the first wanted is open: its popup, then play.
  ASSERT_TRUE(Click("Poster1"));
  ASSERT_NE(engine().Find("LevelPopup"), nullptr) << "the poster opens its popup";
  ASSERT_TRUE(Click("PlayButton"));
  ASSERT_TRUE(WaitForScene("game_scene"));
  const WantedController* run = Find<WantedController>(engine());
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->wanted_type, WantedType::BanjoOne);
  PlayOnToTheMap();
  EXPECT_TRUE(Find<WantedDataProvider>(engine())->IsWantedComplete(WantedType::BanjoOne));

  // The map opened the popup of the wanted the run unlocked; the player closes it.
  ASSERT_TRUE(Shown("LevelPopup")) << "the next wanted's popup";
  ASSERT_TRUE(Click("LevelPopupExit"));
  ASSERT_TRUE(engine().RunUntil([this] { return !Shown("LevelPopup"); }, 100));

  // The shop: today's gift, then a booster bundle for gold.
  GoldController& wallet = *Find<GoldController>(engine());
  const int gold_before = wallet.GetAmount();
  ASSERT_TRUE(Click("ShopTab"));
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("DailyClaimPurchase") && InputFree(); }, 200));
  ASSERT_TRUE(Click("DailyClaimPurchase"));
  EXPECT_EQ(wallet.GetAmount(), gold_before + 1700) << "the first gift, granted before it is shown";
  OpenThePurchase();
  const int quick_draws = Find<PlayerBoosterInventory>(engine())->GetBoosterCount(BoosterType::QuickDraw);
  ASSERT_TRUE(Click("BoosterBundle0Purchase"));
  ASSERT_TRUE(Click("AreYouSureYes"));
  EXPECT_EQ(wallet.GetAmount(), gold_before + 1700 - 300);
  EXPECT_EQ(Find<PlayerBoosterInventory>(engine())->GetBoosterCount(BoosterType::QuickDraw), quick_draws + 2);
  OpenThePurchase();

  // The skins open with the fifth wanted; here the player buys a gold skin and wears it.
  Find<WantedDataProvider>(engine())->GetWantedConfig(WantedType::BanjoFive)->SetCompleteState(engine(), true);
  engine().LoadScene(kMapScene);
  RunFrames(2);
  PlayOnToTheMap();
  ASSERT_TRUE(Click("SkinsTab"));
  ASSERT_TRUE(engine().RunUntil([this] { return Shown("SkinTumblebullet") && InputFree(); }, 200));
  ASSERT_TRUE(Click("SkinTumblebullet"));
  ASSERT_TRUE(Click("SkinEquipButton"));
  ASSERT_TRUE(engine().RunUntil([this] { return DialogShown("RewardDialog") && InputFree(); }, 600))
      << "the bought skin's reveal";
  ASSERT_TRUE(Click("RewardDialog"));
  ASSERT_TRUE(engine().RunUntil([this] { return engine().Find("SkinReveal") == nullptr && InputFree(); }, 600));
  ASSERT_TRUE(Click("SkinEquipButton"));
  const ActionSkinDataProvider& skins = *Find<ActionSkinDataProvider>(engine());
  EXPECT_EQ(skins.GetSelectedActionSkin(EncounterAction::Load), ActionSkinType::Tumblebullet);
  EXPECT_EQ(wallet.GetAmount(), gold_before + 1700 - 300 - 300);
}

}  // namespace
}  // namespace corvane::testing
