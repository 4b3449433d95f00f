/*
 * Loads the campaign's content and turns it into managers and scenes. LoadCampaignAssets gathers
 * the content files into one CampaignAssets, AddCampaignManagers hands parts of it to the managers
 * of the first scene, and RegisterCampaignScenes registers two scene builders that share the
 * assets by pointer. Both builders run BuildRunScene and differ only in the settings they pass:
 * the shop scene replaces the duel's extension hook. The helpers at the top create the objects of
 * a stage and wire the references its controllers use.
 */
#include "campaign/campaign_scenes.h"

#include "campaign/changing_background_controller.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/merchant_stop_leave_button.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_transition_controller.h"
#include "engine/content.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/managers.h"
#include "foundation/presentation/scene_parts.h"
#include "foundation/presentation/sorting_layers.h"
#include "foundation/ui/slice_transition_controller.h"

namespace corvane {
namespace {

// Puts the sprite on the default sorting layer, so within the backdrop the order alone decides
// what covers what. The returned reference lets the caller set the sprite or keep the renderer.
engine::SpriteRenderer& Layer(engine::Engine& engine, engine::GameObject& parent, const char* name,
                              engine::Vec3 position, engine::Vec2 size, int order) {
  return AddSpriteChild(engine, parent, name, position,
                        {.size = size, .sorting_layer = kDefaultLayer, .sorting_order = order});
}

// The only state is also the default one. It is named by the constant that SetBackgroundConfig
// passes to JumpToTime, so the animator finds the state it is told to play.
std::shared_ptr<const engine::AnimatorController> DayAndNight() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->states.push_back({ChangingBackgroundController::kIdleState, 60.0, true, {}});
  controller->default_state = ChangingBackgroundController::kIdleState;
  return controller;
}

// ChangingBackgroundController reads its records, renderers, holder and animator in Awake, so they
// all have to be set here before it wakes.
void BuildBackground(engine::Engine& engine, const DuelDecorationContent& decoration) {
  engine::GameObject& root = engine.CreateObject("ChangingBackgroundController");
  auto& background = root.AddComponent<ChangingBackgroundController>();
  background.background_list = decoration.backgrounds;
  background.special_background = decoration.special_background;
  // Behind the duel's own backdrop's sky, in front of nothing.
  // Over the duel's own backdrop, under everything else: the sky at the top, the land below it.
  background.gradiant_color_render = &Layer(engine, root, "Sky", {0, 7, 0}, {10.5f, 9}, -99);
  // The sky keeps this sprite for the whole run, as a background record changes only its colour.
  // The sun, moon, mountains, desert and cactus get no sprite here because the record supplies
  // theirs.
  background.gradiant_color_render->sprite = "sky_gradient";
  background.sun_render = &Layer(engine, root, "Sun", {3, 9, 0}, {1.6f, 1.6f}, -98);
  background.moon_render = &Layer(engine, root, "Moon", {-3, 9, 0}, {1.2f, 1.2f}, -98);
  background.mountain_render = &Layer(engine, root, "Mountains", {0, 3.6f, 0}, {10.5f, 2.4f}, -97);
  background.desert_render = &Layer(engine, root, "Desert", {0, 1.2f, 0}, {10.5f, 2.6f}, -96);
  background.cactus_render = &Layer(engine, root, "Cactus", {4, 1.6f, 0}, {0.7f, 1.4f}, -95);
  // The temple hangs under an object of its own, so the controller can show or hide it with one
  // SetActive call and leave the landscape alone.
  engine::GameObject& holder = engine.CreateObject("SpecialBackground", &root);
  Layer(engine, holder, "SunTemple", {-3.5f, 4.2f, 0}, {2.4f, 2.4f}, -94).sprite = "sun_temple";
  background.background_holder = &holder;
  auto& animator = root.AddComponent<engine::Animator>();
  animator.controller = DayAndNight();
  background.day_night_anim = &animator;
}

void BuildBossIntro(engine::Engine& engine, const DuelDecorationContent& decoration) {
  engine::GameObject& root = engine.CreateObject("WantedTransitionController");
  auto& clips = root.AddComponent<engine::ClipPlayer>();
  // With automatic play off, the intro does not start merely because the scene has opened.
  clips.play_automatically = false;
  auto& intro = root.AddComponent<WantedTransitionController>();
  intro.intro_clip = decoration.boss_intro;
  intro.anim = &clips;
  intro.boss_render = &AddSpriteChild(engine, root, "BossIntroPicture", {0, 2, 0},
                                      {.size = {7, 7}, .sorting_layer = kHighlightLayer});
}

// The wipe between the run's scenes, with its stage overlay hidden.
void BuildSliceTransition(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject(std::string(SliceTransitionController::kObjectName));
  auto& clips = object.AddComponent<engine::ClipPlayer>();
  clips.play_automatically = false;
  // The clip names come from the transition controller's constants, so both sides refer to the
  // same clips even if a name changes.
  for (const char* clip :
       {SliceTransitionController::kRevealClip, SliceTransitionController::kCoverClip,
        SliceTransitionController::kGameCoverClip}) {
    clips.AddClip(clip, 0.5);
  }
  auto& transition = object.AddComponent<SliceTransitionController>();
  transition.holder = &engine.CreateObject("SliceHolder", &object);
}

// The collider, the sprite and the label share the size 5 by 1.6, which keeps the touch area equal
// to the picture. Change the three together.
void BuildMerchantLeave(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("MerchantLeaveButton");
  object.transform().position = {0, -7, 0};
  object.AddComponent<engine::BoxCollider2D>().size = {5, 1.6f};
  AddSprite(object, {"merchant_leave", {5, 1.6f}});
  auto& text = engine.CreateObject("MerchantLeaveLabel", &object).AddComponent<engine::UIText>();
  text.text = "Leave";
  text.font_size = 0.6f;
  text.alignment = engine::TextAlignment::Center;
  text.size = {5, 1.6f};
  object.AddComponent<MerchantStopLeaveButton>();
}

}  // namespace

CampaignAssets LoadCampaignAssets(const std::string& assets_folder) {
  CampaignAssets assets;
  const std::string enemies_path = assets_folder + "/" + EnemyContent::kFileName;
  assets.enemies = LoadEnemyContent(enemies_path);
  const EnemyContent& enemies = assets.enemies;
  // The enemies have to be loaded by now, because the campaign is checked against them while it is
  // parsed.
  assets.campaign = ParseCampaignContent(
      engine::LoadContent(assets_folder + "/" + CampaignContent::kFileName), enemies);
  assets.decoration = LoadDuelDecorationContent(assets_folder);
  assets.tutorial = LoadTutorialContent(assets_folder);
  assets.multiplayer_bundle = MultiplayerBundle(enemies, enemies_path);
  return assets;
}

// The order matters: ChapterController looks up the chapter data in its Awake to raise the change
// event, and without a provider the event is skipped.
void AddCampaignManagers(engine::Engine& engine, const CampaignAssets& assets) {
  auto& chapters =
      CreateManager<ChapterDataProvider>(engine);
  // The provider gets its own copy, on which it lays the player's stored progress. The shared
  // assets keep the initial flags.
  chapters.chapter_configs = assets.campaign.chapters;
  chapters.chapter_cards = assets.campaign.cards;
  CreateManager<ChapterController>(engine);
  CreateManager<WantedDataProvider>(engine);
  auto& onboarding =
      CreateManager<OnboardingController>(engine);
  onboarding.tutorial = assets.tutorial;
  onboarding.tutorial_text_box = TutorialDialogTemplate(assets.tutorial);
}

void BuildRunScene(engine::Engine& engine, const CampaignAssets& assets, const DuelContent& duel,
                   const CampaignSceneSettings& settings) {
  // ChangingBackgroundController also looks this controller up when it wakes. Without it, the
  // backdrop falls back to the first background record.
  CreateManager<WantedController>(engine)
      .multiplayer_enemy_bundle = assets.multiplayer_bundle;
  BuildGameScene(engine, duel, settings.duel);
  BuildSliceTransition(engine);
  BuildBackground(engine, assets.decoration);
  BuildBossIntro(engine, assets.decoration);
}

void RegisterCampaignScenes(engine::Engine& engine, std::shared_ptr<const CampaignAssets> assets,
                            std::shared_ptr<const DuelContent> duel,
                            CampaignSceneSettings settings) {
  // The builder holds shared pointers and a copy of the settings, so the content outlives the
  // caller and can serve repeated builds.
  engine.RegisterScene(kGameScene, [assets, duel, settings](engine::Engine& live) {
    BuildRunScene(live, *assets, *duel, settings);
  });
  // Starts from the run's settings and replaces only the extension, so a `duel.extend` given by
  // the caller takes effect in the game scene but not in the shop scene.
  CampaignSceneSettings stop = settings;
  stop.duel.extend = [merchant_stop = settings.merchant_stop](engine::Engine& live,
                                                              const DuelScene& scene) {
    if (merchant_stop) {
      merchant_stop(live, scene);
    } else {
      BuildMerchantLeave(live);
    }
  };
  engine.RegisterScene(kGameShopScene, [assets, duel, stop](engine::Engine& live) {
    BuildRunScene(live, *assets, *duel, stop);
  });
}

}  // namespace corvane
