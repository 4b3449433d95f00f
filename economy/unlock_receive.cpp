/*
 * Plays the reward presentation that an earlier screen asked for, and builds the scene it runs in.
 * A static set-up call stores a config in the slots component, which survives the scene load; the
 * controller's Start then takes the config out and starts the routine that fits it. The routines
 * time the sounds, camera shakes, effects and dialog, and each path ends in the shared exit step,
 * which clears is_active and may load the next scene. The set-up must therefore come before the
 * presentation starts.
 */
#include "economy/unlock_receive.h"

#include "economy/economy_displays.h"
#include "economy/campaign_links.h"
#include "economy/scene_parts.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "engine/presentation/clip_player.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"

namespace corvane {
namespace {

constexpr float kDialogHeight = -4.0f;

}  // namespace


void UnlockReceiveSlots::Awake() { ClaimSingleInstance(*this); }

namespace {

// Logs and returns null when the slots are absent. The set-up calls then store nothing, so the
// reward's presentation is dropped while the calling screen carries on.
UnlockReceiveSlots* Slots(engine::Engine& engine) {
  UnlockReceiveSlots* const slots = Find<UnlockReceiveSlots>(engine);
  if (slots == nullptr) engine::Log::Error("No UnlockReceiveSlots to hand a reward over in");
  return slots;
}

}  // namespace

void UnlockReceiveSceneController::SetupForSkinClaim(engine::Engine& engine, ActionSkinType skin) {
  if (UnlockReceiveSlots* const slots = Slots(engine)) {
    // Skin claims and onboarding boosters share this one slot, so setting up either replaces a
    // waiting config of the other.
    slots->unlock_receive_config_to_play = UnlockReceiveConfig{UnlockReceiveType::Skin, "map", skin};
  }
}

void UnlockReceiveSceneController::SetupForShopPurchaseReceive(engine::Engine& engine,
                                                               int bundle_id, int gold,
                                                               int quickshot_count,
                                                               int fullclip_count,
                                                               int blocknload_count) {
  if (UnlockReceiveSlots* const slots = Slots(engine)) {
    // The initializer follows the struct's member order, with gold ahead of the three counts. All
    // of these are ints, so a swapped pair would still compile.
    slots->shop_purchase_receive_config_to_play = ShopPurchaseReceiveConfig{
        bundle_id, "map", gold, quickshot_count, fullclip_count, blocknload_count};
  }
}

void UnlockReceiveSceneController::SetupForShopPurchaseReceiveSprite(engine::Engine& engine,
                                                                     int bundle_id,
                                                                     SpriteType sprite) {
  if (UnlockReceiveSlots* const slots = Slots(engine)) {
    // This config carries no exit scene; Start supplies "map" when it plays the picture.
    slots->shop_purchase_receive_sprite_config_to_play =
        ShopPurchaseReceiveSpriteConfig{bundle_id, sprite};
  }
}

void UnlockReceiveSceneController::SetupForOnboardingBoosterUnlock(engine::Engine& engine) {
  if (UnlockReceiveSlots* const slots = Slots(engine)) {
    // The skin value only fills the field: Start does not read it for an onboarding booster.
    slots->unlock_receive_config_to_play = UnlockReceiveConfig{
        UnlockReceiveType::OnboardingBooster, "map", ActionSkinType::DefaultGun};
  }
}

// Prepares the background, transition and audio first, then looks for work in the slots. With no
// slots or only empty ones, no routine starts and is_active keeps its value.
void UnlockReceiveSceneController::Start() {
  animator_ = GetComponent<engine::Animator>();
  audio_ = Find<AudioController>(engine());
  if (engine::GameObject* const object = engine().Find(SliceTransitionController::kObjectName)) {
    slice_transition = object->GetComponent<SliceTransitionController>();
  }
  if (engine::GameObject* const background = background_obj.get()) {
    background->SetActive(use_background);
  }
  if (use_transition && slice_transition) slice_transition->PlayTransition(true);

  UnlockReceiveSlots* const slots = Find<UnlockReceiveSlots>(engine());
  if (AudioController* const audio = audio_.get()) audio->MuteTheme();
  if (slots == nullptr) return;
  // The exchange empties the slot as it reads it, so starting the presentation again later does
  // not replay the same reward.
  if (const std::optional<UnlockReceiveConfig> unlock =
          std::exchange(slots->unlock_receive_config_to_play, std::nullopt)) {
    is_active = true;
    if (unlock->unlock_type == UnlockReceiveType::Skin) {
      const ActionSkinDataProvider* const skins = Find<ActionSkinDataProvider>(engine());
      const ActionSkinData* const skin =
          skins != nullptr ? skins->GetActionSkinData(unlock->action_skin_type) : nullptr;
      // With no provider or an unknown skin, the description, name, picture and expression stay as
      // they were. The claim routine still runs, so the presentation reaches its exit.
      if (skin != nullptr) {
        unlock_description = skin->description_text;
        if (engine::UIText* const label = name_skin.get()) label->text = skin->name;
        if (engine::SpriteRenderer* const item = unlocked_item.get()) item->sprite = skin->original;
        tusik_dialog = skin->tusik_reaction;
      }
      if (engine::GameObject* const back = booster_back.get()) back->SetActive(false);
      StartRoutine(ClaimRoutine(true, unlock->scene_to_load_on_exit));
    } else if (unlock->unlock_type == UnlockReceiveType::OnboardingBooster) {
      StartRoutine(BoosterReveal(unlock->scene_to_load_on_exit));
    } else {
      // An unlock of another type has nothing to show, so it goes straight to the exit instead of
      // leaving the player in this scene.
      StartRoutine(StartExitScene(unlock->scene_to_load_on_exit));
    }
  }
  if (const std::optional<ShopPurchaseReceiveConfig> shop =
          std::exchange(slots->shop_purchase_receive_config_to_play, std::nullopt)) {
    // BoxOpening does not raise this flag itself, unlike ClaimRoutine and BoosterReveal.
    is_active = true;
    StartRoutine(BoxOpening(*shop));
  }
  if (const std::optional<ShopPurchaseReceiveSpriteConfig> picture =
          std::exchange(slots->shop_purchase_receive_sprite_config_to_play, std::nullopt)) {
    if (SpriteDataProvider* const sprites = Find<SpriteDataProvider>(engine())) {
      unlock_description = sprites->GetDescription(picture->sprite);
      if (engine::SpriteRenderer* const item = unlocked_item.get()) {
        item->sprite = sprites->GetSprite(picture->sprite);
      }
    }
    if (engine::GameObject* const back = booster_back.get()) back->SetActive(false);
    tusik_dialog = DialogSprite::Cute;
    // Passing false hides the name label, since a picture brings a description but no name.
    StartRoutine(ClaimRoutine(false, "map"));
  }
}

void UnlockReceiveSceneController::Spawn(const engine::Template& effect) {
  if (!effect) return;
  // Effects appear at the unlocked item, or at the controller's own object when no item is set.
  const engine::Vec3 at =
      unlocked_item ? unlocked_item->game_object().world_position() : game_object().world_position();
  engine().Instantiate(effect, at, "RewardEffect");
}

void UnlockReceiveSceneController::Shake(float magnitude, float roughness, float fade_in,
                                         float fade_out) {
  engine::Camera* const camera = engine::Camera::main(engine());
  if (camera == nullptr) return;
  auto* shake = camera->GetComponent<engine::CameraShake>();
  // The scene built below already has a shake on its camera; this adds one when the presentation
  // runs under a main camera that lacks it, and later shakes reuse it.
  if (shake == nullptr) shake = &camera->game_object().AddComponent<engine::CameraShake>();
  shake->Shake(magnitude, roughness, fade_in, fade_out);
}

// Fires at 0, 0.5 and 1.0 seconds. The wait also follows the last burst, so an awaiting routine
// resumes at about 1.5 seconds.
engine::Routine UnlockReceiveSceneController::Bursts() {
  for (int i = 0; i < 3; ++i) {
    PlayUiSound(audio_, AudioSourceType::LootBagShoot);
    Shake(1, 1, 0.2f, 0.2f);
    Spawn(burst_pr);
    co_await engine::WaitForSeconds{0.5};
  }
}

// The trigger leads by 0.1 seconds and the bursts take 1.5, so the theme change, collect sound and
// explosion come about 1.6 seconds after the start.
engine::Routine UnlockReceiveSceneController::EnterItemRutine() {
  if (engine::Animator* const animator = animator_.get()) animator->SetTrigger("Enter");
  co_await engine::WaitForSeconds{0.1};
  co_await Bursts();
  if (AudioController* const audio = audio_.get()) {
    try {
      audio->ChangeTheme(audio->GetSceneThemeByName("LootHorse"), 500);
    } catch (const std::logic_error&) {
      // No themes are configured: the presentation stays silent.
    }
  }
  PlayUiSound(audio_, AudioSourceType::LootCollect);
  Shake(2, 2, 0.4f, 0.4f);
  Spawn(explotion_pr);
  Spawn(loop_pr);
}

// The text is taken by reference in a routine that suspends, so the caller must keep the string
// alive until it ends. ClaimRoutine does so by passing a member and awaiting the result.
engine::Routine UnlockReceiveSceneController::ShowDialog(const std::string& text,
                                                         DialogSprite expression) {
  // Without a template, or with one that builds no TextBoxController, the routine ends at once and
  // the caller moves on to its exit.
  if (!tutorial_text_box) co_return;
  engine::GameObject& object = engine().Instantiate(tutorial_text_box, game_object(), "RewardDialog");
  TextBoxController* const box = object.GetComponent<TextBoxController>();
  if (box == nullptr) co_return;
  // Kept as a Ref so that the wait below also ends when the box is destroyed from elsewhere, and
  // so that dialog() can hand it out.
  dialog_ = box;
  box->should_destory = false;
  box->is_active = true;
  box->SetText(text);
  box->SetPosition(kDialogHeight);
  box->SetSprite(expression);
  box->DarkScreen(false);
  PlayUiSound(audio_, AudioSourceType::TutorialDialogIn);
  while (dialog_ && dialog_->is_active) co_await engine::WaitForFixedStep{};
  PlayUiSound(audio_, AudioSourceType::TutorialDialogOut);
  if (dialog_) engine().Destroy(dialog_->game_object(), TextBoxController::kDestroyDelaySeconds);
}

// The entry is started, not awaited, so it overlaps this timeline. The dialog opens 1.0 + 1.5 =
// 2.5 seconds in, just before the entry's collect sound at about 2.6. The exit scene is taken by
// value because the config in Start is gone before this routine finishes.
engine::Routine UnlockReceiveSceneController::ClaimRoutine(bool show_name, std::string exit_scene) {
  is_active = true;
  co_await engine::WaitForSeconds{1.0};
  StartRoutine(EnterItemRutine());
  co_await engine::WaitForSeconds{1.5};
  if (engine::UIText* const label = name_skin.get()) label->game_object().SetActive(show_name);
  co_await ShowDialog(unlock_description, tusik_dialog);
  co_await StartExitScene(std::move(exit_scene));
}

engine::Routine UnlockReceiveSceneController::BoxOpening(ShopPurchaseReceiveConfig config) {
  // The reference holds a plain component, so the cast yields null both when none is set and when
  // it is not a PurchaseOpening. Either way the error is logged and the exit still runs.
  auto* const opening = dynamic_cast<PurchaseOpening*>(shop_purchase_mode_controller.get());
  if (opening != nullptr) {
    // The argument order differs from the config's: counts first, gold last.
    opening->StartOpenLoot(config.quickshot_count, config.fullclip_count, config.blocknload_count,
                           config.gold);
    opening->SetBoxSprite(config.bundle_id);
    // The reference is tested before each use of the raw pointer, which would dangle if the
    // component were destroyed during the opening.
    while (shop_purchase_mode_controller && opening->IsOpening()) {
      co_await engine::WaitForFixedStep{};
    }
  } else {
    engine::Log::Error("The reward presentation has no box opening for a shop purchase");
  }
  co_await StartExitScene(config.scene_to_load_on_exit);
}

engine::Routine UnlockReceiveSceneController::BoosterReveal(std::string exit_scene) {
  is_active = true;
  co_await engine::WaitForSeconds{1.0};
  StartRoutine(EnterItemRutine());
  co_await engine::WaitForSeconds{0.1};
  co_await Bursts();
  PlayUiSound(audio_, AudioSourceType::LootCollect);
  Shake(2, 2, 0.4f, 0.4f);
  Spawn(explotion_pr);
  Spawn(loop_pr);
  co_await engine::WaitForSeconds{1.0};
  if (LootOnboarding* const onboarding = Find<LootOnboarding>(engine())) {
    co_await onboarding->UnlockBoosterDialog();
  }
  co_await StartExitScene(std::move(exit_scene));
}

engine::Routine UnlockReceiveSceneController::StartExitScene(std::string scene) {
  // The lock of 1.25 seconds outlasts the 1.0 second transition wait, so input is still locked
  // when the next scene is requested.
  if (InputController* const input = Find<InputController>(engine())) input->LockInputFor(1.25f);
  if (slice_transition && use_transition) {
    slice_transition->PlayIntoTransition(true);
    co_await engine::WaitForSeconds{1.0};
  }
  is_active = false;
  // The scene check keeps a presentation embedded in another screen from loading a scene over it;
  // there, the cleared is_active is the only signal of the end.
  if (engine().active_scene() == kUnlockReceiveScene) engine().LoadScene(std::move(scene));
}

// Serves as the template that ShowDialog instantiates. It must add a TextBoxController to the
// object itself, since ShowDialog looks there and otherwise gives up.
void BuildRewardDialog(engine::GameObject& object) {
  engine::Engine& engine = object.engine();
  object.SetActive(true);
  engine::GameObject& holder = engine.CreateObject("Box", &object);
  AddSprite(holder, {"dialog_box", {9.0f, 3.0f}});
  engine::GameObject& face = engine.CreateObject("Mugshot", &holder);
  face.transform().position = {-3.6f, 0, 0};
  auto& mugshot = AddSprite(face, {"mugshot_happy", {1.6f, 1.6f}});
  auto& text = AddText(engine, holder, "Text", {0.8f, 0, 0}, 0.45f);
  // The 40 by 40 button has no label and reaches well beyond the 9 by 3 dialog box, so a tap need
  // not hit the box.
  auto& screen = AddButton<CustomButton>(engine, object, "AllScreenButton", {0, 0, 0},
                                         {40.0f, 40.0f}, "");
  engine::GameObject& dark = engine.CreateObject("DarkScreen", &object);
  AddSprite(dark, {"dark_screen", {40.0f, 40.0f}});
  auto& box = object.AddComponent<TextBoxController>();
  box.holder = &holder;
  box.mugshot_sprite = &mugshot;
  box.text_box = &text;
  box.all_screen_button = &screen;
  box.dark_screen = &dark;
  box.happy_sprite = "mugshot_happy";
  box.cry_sprite = "mugshot_sad";
  box.tutorial_boss_sprite = "mugshot_boss";
  box.star_eyes_cute = "mugshot_star_eyes";
  box.cute_spite = "mugshot_cute";
  box.sus_sprite = "mugshot_sus";
  box.confused_sprite = "mugshot_confused";
  box.shocked_sprite = "mugshot_shocked";
}

void BuildUnlockReceiveScene(engine::Engine& engine) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;
  camera.AddComponent<engine::CameraShake>();

  engine::GameObject& root = engine.CreateObject("UnlockReceiveSceneController");
  root.AddComponent<engine::Animator>();
  engine::GameObject& background = engine.CreateObject("Background", &root);
  AddSprite(background, {"loot_background", {12.0f, 22.0f}}).sorting_order = -100;
  engine::GameObject& item = engine.CreateObject("UnlockedItem", &root);
  item.transform().position = {0, 2.0f, 0};
  // Start replaces this sprite with the claimed skin's or the purchased picture's.
  auto& picture = AddSprite(item, {"", {3.0f, 3.0f}});
  engine::GameObject& back = engine.CreateObject("BoosterBack", &root);
  // Shares the item's position to sit behind it as a backing; Start hides it for skins and single
  // pictures and leaves it for an onboarding booster.
  back.transform().position = {0, 2.0f, 0};
  AddSprite(back, {"loot_skin_back", {3.4f, 3.4f}}).sorting_order = -1;
  auto& name = AddText(engine, root, "SkinName", {0, 5.2f, 0}, 0.8f);

  // Start finds the transition by this object name, so the two must match; otherwise the scene
  // changes without a transition.
  engine::GameObject& transition_object = engine.CreateObject(std::string(SliceTransitionController::kObjectName));
  transition_object.AddComponent<engine::ClipPlayer>().play_automatically = false;
  transition_object.AddComponent<SliceTransitionController>();

  auto& presentation = root.AddComponent<UnlockReceiveSceneController>();
  presentation.unlocked_item = &picture;
  presentation.booster_back = &back;
  presentation.name_skin = &name;
  presentation.background_obj = &background;
  presentation.tutorial_text_box = BuildRewardDialog;
  // Makes a template whose object destroys itself after its lifetime. The values are captured by
  // copy because the templates outlive this function. A burst lives 0.6 seconds and bursts come
  // 0.5 apart, so neighbours overlap by about 0.1.
  const auto effect = [](const char* sprite, float size, double life) {
    return [sprite, size, life](engine::GameObject& object) {
      AddSprite(object, {sprite, {size, size}});
      object.engine().Destroy(object, life);
    };
  };
  presentation.burst_pr = effect("loot_shine", 2.0f, 0.6);
  presentation.explotion_pr = effect("explosion_small", 3.0f, 0.8);
  presentation.loop_pr = effect("loot_glow", 3.4f, 3.0);
}

void RegisterUnlockReceiveScene(engine::Engine& engine) {
  // The name is the one StartExitScene compares with the active scene, so registering under
  // another would stop the exit from loading the next scene.
  engine.RegisterScene(kUnlockReceiveScene, BuildUnlockReceiveScene);
}

}  // namespace corvane
