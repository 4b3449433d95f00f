/*
 * Runs two reward sequences as routines that wait on the engine's clock. A purchase transition
 * locks input, may cover the screen, plays a temporary reward presentation to its end, then
 * uncovers and disables the popup. The loot opening begins with StartOpenLoot, which stores the
 * counts and activates the object; OnEnable then starts the sequence, which waits for taps, throws
 * out the loot and shows the collect button. A click there starts the exit, whose last step clears
 * is_active, the flag IsOpening reports. Button listeners sit in two slots, so OnDisable can
 * remove them wherever the sequence has got to.
 */
#include "front/shop_screen.h"

#include <algorithm>
#include <cmath>

#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/sprite_data_provider.h"
#include "front/menu_types.h"
#include "front/shop_bundles.h"

namespace corvane {

engine::Routine PlayRewardPresentation(engine::Engine& engine, engine::Template prefab,
                                       std::string name, bool use_background) {
  if (!prefab) co_return;
  engine::GameObject& copy = engine.Instantiate(prefab, engine::Vec3{0, 0, 0}, std::move(name));
  // Both Refs are tested again after the waits: if the copy or its controller goes in the
  // meantime, the loop ends and Destroy is skipped.
  const engine::Ref<engine::GameObject> held(copy);
  const engine::Ref<UnlockReceiveSceneController> presentation =
      copy.GetComponentInChildren<UnlockReceiveSceneController>(true);
  if (presentation) {
    // Set before the first wait, so the flags are in place when the copy starts.
    presentation->use_transition = use_background;
    presentation->use_background = use_background;
  }
  // Pending starts run before every fixed step: after this one the copy has started.
  co_await engine::WaitForFixedStep{};
  while (presentation && presentation->is_active) co_await engine::WaitForFixedStep{};
  if (held) engine.Destroy(*held);
}

// ---- ShopScreenConroller ----

void ShopScreenConroller::StartPurchaseTransition(AreYouSureController* popup, bool use_background) {
  // Kept in a member because the routine needs the popup again after its waits.
  arys_controller = popup;
  StartRoutine(PurchaseTransition(use_background));
}

engine::Routine ShopScreenConroller::PurchaseTransition(bool use_background) {
  in_transition = true;
  if (auto* input = Find<InputController>(engine())) input->LockInputFor(1.0f);
  if (arys_controller) arys_controller->ActivateUI(false);
  // Without a background, or without slices to play, the presentation starts at once and nothing
  // is uncovered later.
  const bool cover = use_background && slice_transition;
  if (cover) {
    slice_transition->PlayIntoTransition(true);
    // Gives the slices a second to run before the presentation is created; the input lock above
    // lasts as long.
    co_await engine::WaitForSeconds{1.0};
  }
  co_await PlayRewardPresentation(engine(), unlock_screen_prefab, "ShopPurchasePresentation",
                                  use_background);
  if (cover && slice_transition) slice_transition->PlayTransition(true);
  // At the start the popup only had its UI deactivated; it is disabled once the presentation has
  // ended.
  if (arys_controller) arys_controller->Disable();
  in_transition = false;
}

// ---- ShopOpenPurchaseMode ----

void ShopOpenPurchaseMode::StartOpenLoot(int quickshot, int fullclip, int blocknload, int gold) {
  quickshot_count = quickshot;
  fullclip_count = fullclip;
  blocknload_count = blocknload;
  gold_count = gold;
  activate_gold_counter = gold > 0;
  // One booster of any kind shows the booster counter: 0, 2, 0 with 0 gold shows it and hides the
  // gold counter.
  activate_booster_counter = quickshot + fullclip + blocknload > 0;
  if (booster_counter_obj) booster_counter_obj->SetActive(activate_booster_counter);
  if (gold_counter_obj) gold_counter_obj->SetActive(activate_gold_counter);
  // Activation comes last, since the sequence started from OnEnable works with the counts and
  // flags set above.
  is_active = true;
  game_object().SetActive(true);
}

void ShopOpenPurchaseMode::SetBoxSprite(int bundle_id) {
  SpriteType sprite = SpriteType::None;
  switch (static_cast<ShopBundleId>(bundle_id)) {
    case ShopBundleId::RVLoot:
      sprite = SpriteType::RvSack;
      break;
    case ShopBundleId::BoosterBundle:
      sprite = SpriteType::shop_booster_bundle;
      break;
    case ShopBundleId::DailyClaim:
      sprite = SpriteType::shop_daily_claim;
      break;
    default:
      // Other bundles keep the sprite the box already has.
      return;
  }
  auto* sprites = Find<SpriteDataProvider>(engine());
  if (sprites != nullptr && purchase_render) purchase_render->sprite = sprites->GetSprite(sprite);
}

void ShopOpenPurchaseMode::OnEnable() {
  if (auto* audio = Find<AudioController>(engine())) {
    audio->ChangeTheme(audio->GetSceneThemeByName("LootHorse"), 0);
  }
  StartRoutine(Opening());
}

void ShopOpenPurchaseMode::OnDisable() {
  Detach(tap_listener_);
  Detach(collect_listener_);
}

void ShopOpenPurchaseMode::Detach(std::optional<Listener>& listener) {
  // The button may be gone before its listener. The slot is emptied either way, so a second Detach
  // does nothing.
  if (listener && listener->button) listener->button->click_event.Remove(listener->id);
  listener.reset();
}

engine::Routine ShopOpenPurchaseMode::Opening() {
  const engine::Ref<AudioController> audio = Find<AudioController>(engine());
  // Reset on each enable, so a reopened box asks for its full number of taps again.
  waiting_for_clicks = true;
  click_counter = 0;
  co_await engine::WaitForSeconds{1.0};
  if (anim) anim->SetTrigger("Enter");
  co_await engine::WaitForSeconds{0.15};
  if (dust_explosion) engine().Instantiate(dust_explosion, game_object().world_position(), "Dust");
  PlayUiSound(audio, AudioSourceType::EnemyShieldBlock);
  co_await engine::WaitForSeconds{0.5};
  // The click handlers hold this Ref rather than the bare pointer, so a click after the component
  // has gone does nothing.
  const engine::Ref<ShopOpenPurchaseMode> self(this);
  if (LootModeButton* open = open_loot_button.get()) {
    open->game_object().SetActive(true);
    open->ShowButton();
    PlayUiSound(audio, AudioSourceType::LootBagButton);
    tap_listener_ = Listener{engine::Ref<CustomButton>(open), open->click_event.Add([self](CustomButton&) {
                               if (self) self->OnTap();
                             })};
  }
  while (waiting_for_clicks) co_await engine::WaitForFixedStep{};
  if (anim) anim->SetTrigger("Explosion");
  PlayUiSound(audio, AudioSourceType::LootCollect);
  if (explosion_pr) engine().Instantiate(explosion_pr, game_object().world_position(), "Explosion");
  // Removed before the loot flies, so more taps cannot replay the punch.
  Detach(tap_listener_);
  if (open_loot_button) {
    open_loot_button->HideButton();
    open_loot_button->game_object().SetActive(false);
  }
  // The collect button waits for the whole loot routine, coins included.
  co_await Loot();
  if (LootModeButton* collect = button_exit.get()) {
    collect->game_object().SetActive(true);
    collect->ShowButton();
    PlayUiSound(audio, AudioSourceType::LootCollectButton);
    collect_listener_ =
        Listener{engine::Ref<CustomButton>(collect), collect->click_event.Add([self](CustomButton&) {
                   // A second click during the exit must not start a second Exit.
                   if (self && !self->exiting) self->StartRoutine(self->Exit());
                 })};
  }
}

void ShopOpenPurchaseMode::OnTap() {
  if (anim) anim->SetTrigger("PunchIt");
  ++click_counter;
  if (explosion_pr_small && purchase_render) {
    engine().Instantiate(explosion_pr_small, purchase_render->game_object());
  }
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::LootBagShoot);
  // With clicks_to_open at 1 the first tap raises the counter from 0 to 1 and ends the wait; at 3
  // the third tap does.
  if (click_counter >= clicks_to_open) waiting_for_clicks = false;
}

engine::Routine ShopOpenPurchaseMode::Loot() {
  PlayUiSound(Find<AudioController>(engine()), AudioSourceType::LootPopOut);
  LootIndicationController* loot = loot_indication_controller.get();
  if (loot != nullptr) {
    const std::pair<BoosterType, int> boosters[] = {{BoosterType::QuickDraw, quickshot_count},
                                                    {BoosterType::FullClip, fullclip_count},
                                                    {BoosterType::EmergencyReload, blocknload_count}};
    for (const auto& [type, count] : boosters) {
      // Limits the flying icons, not the reward: 25 boosters give 10 icons, 3 give 3, and 0 gives
      // none. Exit still writes the full count.
      for (int i = 0; i < std::min(kMostIconsPerBooster, count); ++i) loot->StartLootBooster(type);
    }
    loot->minRad = 0.5f;
    loot->maxRad = 3.0f;
    co_await loot->StartLootCoins(gold_count);
  }
  // Stands outside the check above, so the total that CountGold shows is right even without an
  // indicator.
  total_gold_count += gold_count;
}

engine::Routine ShopOpenPurchaseMode::Exit() {
  exiting = true;
  const engine::Ref<AudioController> audio = Find<AudioController>(engine());
  if (button_exit) {
    button_exit->SpriteSwapFrame(FrameName::Action);
    if (loot_indication_controller) {
      loot_indication_controller->LootBag(button_exit->game_object().world_position());
    }
  }
  PlayUiSound(audio, AudioSourceType::LootCollect);
  // Runs beside the exit; its 1500 ms match the first wait below.
  if (activate_gold_counter) StartRoutine(CountGold());
  if (activate_booster_counter) {
    if (quickshot_count_text) quickshot_count_text->text = std::to_string(quickshot_count);
    if (fullclip_count_text) fullclip_count_text->text = std::to_string(fullclip_count);
    if (blocknload_count_text) blocknload_count_text->text = std::to_string(blocknload_count);
  }
  co_await engine::WaitForSeconds{1.5};
  if (button_exit) button_exit->SpriteSwapFrame(FrameName::None);
  co_await engine::WaitForSeconds{1.5};
  PlayUiSound(audio, AudioSourceType::LootModeScreenLeave);
  co_await engine::WaitForSeconds{0.2};
  if (audio) audio->ChangeTheme(audio->GetSceneThemeByName(kShopTheme), 0);
  // Cleared last, about 3.2 seconds after the click (1.5 + 1.5 + 0.2), so IsOpening stays true
  // until the theme has changed.
  is_active = false;
}

engine::Routine ShopOpenPurchaseMode::CountGold() {
  TimeInterpolator timer(1500);
  timer.Activate(engine().time());
  while (timer.IsActive()) {
    if (gold_counter) {
      // Rounded down: a total of 250 at interpolation 0.5 shows 125.
      gold_counter->text =
          std::to_string(static_cast<int>(std::floor(total_gold_count * timer.GetInterpolation())));
    }
    co_await engine::WaitForFixedStep{};
  }
  // The loop may stop short of the full value, so the exact total is written at the end.
  if (gold_counter) gold_counter->text = std::to_string(total_gold_count);
}

}  // namespace corvane
