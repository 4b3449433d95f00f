/*
 * These tests run the economy's screens and displays in a live engine, stepping frames and reading
 * back texts, sprites and the active scene. A skin presentation is requested before its scene
 * loads, because the controller takes the request as it starts. The display tests change the stock
 * or the wallet and expect the text to follow without a further call. They then destroy the
 * display and expect the manager's event to hold no listener.
 */
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "economy/economy_displays.h"
#include "economy/loot_mode.h"
#include "economy/unlock_receive.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

class PresentationTest : public EconomyTest {
 protected:
  // The fixed step of 0.05 a frame makes timed waits repeatable: 400 frames cover 20 on the
  // engine's clock. The map is registered as a scene with a single object, so that the
  // presentation has somewhere to go when it ends.
  PresentationTest() {
    backend().set_frame_delta(0.05);
    RegisterUnlockReceiveScene(engine());
    engine().RegisterScene(kMapScene, [](engine::Engine& live) { live.CreateObject("MapStandIn"); });
  }
  // The controller is looked up anew at each call, since a scene load builds another one. The
  // tests use the result unchecked, so a scene that holds the controller must be loaded first.
  UnlockReceiveSceneController* Presentation() {
    engine::GameObject* object = engine().Find("UnlockReceiveSceneController");
    return object != nullptr ? object->GetComponent<UnlockReceiveSceneController>() : nullptr;
  }
  // Taps the dialog away once it is open.
  bool CloseDialog(UnlockReceiveSceneController& presentation) {
    // The dialog opens some time into the presentation, so it is awaited. The 20 frames that
    // follow let it stay up for 1.0 of clock time before the tap.
    if (!engine().RunUntil([&] { return presentation.dialog() != nullptr; }, 400)) return false;
    RunFrames(20);
    presentation.dialog()->all_screen_button->OnClickWrapper();
    return true;
  }
};

TEST_F(PresentationTest, TheSceneShowsTheLastSkinSetUpAndGoesToTheMap) {
  // Two requests in a row fill the same slot, so the second, Dragun, is the one to be shown.
  UnlockReceiveSceneController::SetupForSkinClaim(engine(), ActionSkinType::Aura);
  UnlockReceiveSceneController::SetupForSkinClaim(engine(), ActionSkinType::Dragun);
  engine().LoadSceneNow(kUnlockReceiveScene);
  RunFrames(1);
  UnlockReceiveSceneController& presentation = *Presentation();
  EXPECT_TRUE(presentation.is_active);
  EXPECT_EQ(presentation.name_skin->text, "Dragun");
  EXPECT_EQ(presentation.unlocked_item->sprite, "skin_dragun");
  // The slot is empty again after one frame: the presentation has taken its request.
  EXPECT_FALSE(Find<UnlockReceiveSlots>(engine())->unlock_receive_config_to_play);
  ASSERT_TRUE(CloseDialog(presentation));
  EXPECT_EQ(presentation.dialog()->text_box->text,
            skins().GetActionSkinData(ActionSkinType::Dragun)->description_text);
  ASSERT_TRUE(engine().RunUntil([this] { return engine().active_scene() == kMapScene; }, 400));
}

TEST_F(PresentationTest, AsATemplateItEndsWithoutAChangeOfScene) {
  engine().RegisterScene("skins_screen", [](engine::Engine& live) {
    live.CreateObject("SkinsScreen");
    BuildUnlockReceiveScene(live);
  });
  engine().LoadSceneNow("skins_screen");
  // With every slot empty nothing is presented.
  RunFrames(2);
  EXPECT_FALSE(Presentation()->is_active);

  // The controller built by the first load found nothing to show, so the request is followed by a
  // second load of the same scene.
  UnlockReceiveSceneController::SetupForSkinClaim(engine(), ActionSkinType::Aura);
  engine().LoadSceneNow("skins_screen");
  RunFrames(1);
  UnlockReceiveSceneController& presentation = *Presentation();
  ASSERT_TRUE(CloseDialog(presentation));
  ASSERT_TRUE(engine().RunUntil([&] { return !presentation.is_active; }, 400));
  // Another 60 frames, 3.0 on the clock, give a late change of scene time to show itself.
  RunFrames(60);
  EXPECT_EQ(engine().active_scene(), "skins_screen");
}

TEST_F(PresentationTest, TheBoosterPickFollowsTheStockAndLetsGoWithItsOwner) {
  engine::GameObject& object = engine().CreateObject("QuickDrawPick");
  auto& pick_look = object.AddComponent<engine::SpriteRenderer>();
  engine::GameObject& count = engine().CreateObject("Count", &object);
  auto& pick = object.AddComponent<BoosterSelectionButton>();
  pick.type = BoosterType::QuickDraw;
  pick.sprite_renderer = &pick_look;
  pick.sprite_on = "pick_on";
  pick.sprite_off = "pick_off";
  pick.count_holder = &count;
  pick.booster_count_text = &count.AddComponent<engine::UIText>();
  // This first count is asked for by hand. The 2 further down arrives through the stock's event,
  // with no call on the pick.
  pick.GetBoosterCountAndSetText();
  EXPECT_FALSE(pick.IsBoosterAvailable());
  // With nothing in stock the selection is refused, and the answer is false even though true was
  // asked for.
  EXPECT_FALSE(pick.SetSelected(true));
  EXPECT_EQ(pick_look.sprite, "pick_off");
  EXPECT_EQ(pick.booster_count_text->text, "0");

  stock().AddItems({MakeBoosterEntry(BoosterType::QuickDraw, 2)});
  EXPECT_EQ(pick.booster_count_text->text, "2");
  EXPECT_TRUE(pick.SetSelected(true));
  EXPECT_EQ(pick_look.sprite, "pick_on");
  EXPECT_FLOAT_EQ(object.transform().scale.x, 1.1f);

  // Once the pick is gone, the stock's event no longer reaches it.
  engine().Destroy(object);
  // A frame passes after Destroy so that the removal has taken effect before the stock raises its
  // event.
  RunFrames(1);
  stock().AddItems({MakeBoosterEntry(BoosterType::QuickDraw, 1)});
  EXPECT_EQ(stock().add_items_event.size(), 0u);
}

TEST_F(PresentationTest, TheGoldCounterFollowsTheWalletAndBoosterTextsAreTheirs) {
  engine::GameObject& object = engine().CreateObject(std::string(GoldCountDisplay::kObjectName));
  auto& display = object.AddComponent<GoldCountDisplay>();
  display.gold_count_text = &engine().CreateObject("Text", &object).AddComponent<engine::UIText>();
  RunFrames(1);
  gold().Add(33);
  EXPECT_EQ(display.gold_count_text->text, "33");
  engine().Destroy(object);
  RunFrames(1);
  EXPECT_TRUE(gold().gold_changed_event.empty());
  // With the display destroyed, a listener left behind would write to a text that no longer
  // exists.
  gold().Add(1);

  const BoosterDataProvider& data = *Find<BoosterDataProvider>(engine());
  EXPECT_EQ(data.GetBoosterText(BoosterType::None), "");
  EXPECT_EQ(data.GetBoosterText(BoosterType::QuickDraw), "[Quick Draw] - SHOOT without spending bullets");
  // None as a pick and MedKit as an indication both resolve to the locked picture, not to an empty
  // sprite name.
  EXPECT_EQ(data.GetBoosterSprite(BoosterType::None), "booster_locked");
  EXPECT_EQ(data.GetBoosterIndicationSprite(BoosterType::MedKit), "booster_locked");
  EXPECT_EQ(BoosterDataProvider::GetBoosterIndicationAudioType(BoosterType::FullClip),
            AudioSourceType::QuickClipVocal);
}

}  // namespace
}  // namespace corvane::testing
