/*
 * Plays what follows a duel: a sack that is won, or one that can be missed.
 * IngameRewardController::Activate makes the roll and starts either IngameLootCurrier, which
 * stores the sack and then waits for the whistle, or RewardAnimationController, which offers the
 * sack for a rewarded video or lets the player leave it. Both run as routines that click handlers
 * release through a started flag, and both hold is_active until their animation is over, which
 * RewardIsActive reports. AddPostDuelReward builds the objects and must link them before either
 * panel is activated.
 */
#include "economy/ingame_reward.h"

#include <atomic>
#include <exception>
#include <string>

#include "duel/screen/encounter_action_button.h"
#include "duel/screen/ammo_controller.h"
#include "duel/turn/encounter_controller.h"
#include "duel/enemy/encounter_enemy.h"
#include "economy/campaign_links.h"
#include "economy/loot_horse_controller.h"
#include "economy/scene_parts.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/trackers/player_generic_data.h"
#include "foundation/animation/sorting_group_animator.h"
#include "foundation/audio/ui_sound.h"

namespace corvane {
namespace {

constexpr const char* kWhistleLootRole = "WhistleLoot";

void HideActionButtons(EncounterButtonController* buttons) {
  if (buttons == nullptr) return;
  for (EncounterActionButton* button :
       {buttons->shoot_button.get(), buttons->shield_button.get(), buttons->load_button.get(),
        static_cast<EncounterActionButton*>(buttons->booster_button.get())}) {
    if (button != nullptr) button->HideButton();
  }
}

void HideEnemyResources(ResourceSortingGroupController* groups) {
  if (groups == nullptr) return;
  for (const engine::Ref<SortingGroupAnimator>& group : groups->GetEnemyResourceSortingGroupAnimators()) {
    if (SortingGroupAnimator* animator = group.get()) animator->HideGroup();
  }
}

// The slot of sack `index`; with more sacks than slots the extra ones share the last slot.
LootController* Slot(const std::vector<engine::Ref<LootController>>& slots, std::size_t index) {
  // With 5 slots, sack 2 gets slot 2, and sack 6 gets slot 4. The empty test comes first because
  // size() - 1 on an empty list would wrap to a huge index.
  if (slots.empty()) return nullptr;
  return slots[std::min(index, slots.size() - 1)].get();
}

void ShowEarlierSacks(const std::vector<engine::Ref<LootController>>& slots,
                      const std::vector<LootBag>& bags) {
  // Leaves out the last bag, which is the new one and is placed later by CollectLoot: of 3 bags, 0
  // and 1 are shown. Writing n + 1 on the left keeps an empty list from wrapping below zero.
  for (std::size_t n = 0; n + 1 < bags.size(); ++n) {
    if (LootController* slot = Slot(slots, n)) slot->ShowLootOnMount(bags[n].rarity, bags[n].HasSkin());
  }
}

// Undoes the state AddWhistle leaves a whistle in, inactive and locked. The object is activated
// first, then shown, and unlocked last.
void ShowWhistle(BulletModeButton* whistle) {
  if (whistle == nullptr) return;
  whistle->game_object().SetActive(true);
  whistle->ShowButton();
  whistle->Unlock();
}

// Locks before hiding, the reverse of ShowWhistle. The object itself stays active.
void HideWhistle(BulletModeButton* whistle) {
  if (whistle == nullptr) return;
  whistle->Lock();
  whistle->HideButton();
}

// For 2 uses and a maximum of 5 this gives "2/5".
std::string WhistleCount(int uses) {
  return std::to_string(uses) + "/" + std::to_string(LootHorseController::GetMaxUses());
}

}  // namespace

// Carries the result of the save from the worker thread to the routine. The worker fills bags and
// stored before it sets done, and the routine reads them only after seeing done, so these two need
// no lock.
struct IngameLootCurrier::StoreJob {
  std::atomic<bool> done{false};
  std::vector<LootBag> bags;
  bool stored = false;
};

void IngameLootCurrier::Awake() {
  audio_ = Find<AudioController>(engine());
  animator_ = GetComponent<engine::Animator>();
}

// AddPostDuelReward leaves this object inactive, so it is switched on before its routine starts.
// ShownWhistle reads activate_golden_button later, so that flag must be set before this call.
void IngameLootCurrier::PlayAddLootBag(LootBag bag) {
  game_object().SetActive(true);
  StartRoutine(LootCurrierOuttro(std::move(bag)));
}

BulletModeButton* IngameLootCurrier::ShownWhistle() const {
  return activate_golden_button ? golden_button.get() : button.get();
}

void IngameLootCurrier::Listen(BulletModeButton* whistle) {
  if (whistle == nullptr) return;
  // The handler holds a Ref and tests it on each click, so a click that comes after this component
  // is gone does nothing.
  const engine::Ref<IngameLootCurrier> self(this);
  const auto id = whistle->click_event.Add([self](CustomButton& clicked) {
    if (self) self->OnClick(clicked);
  });
  // Kept as a pair so that StopListening can take this handler off the same whistle again.
  listening_.emplace_back(whistle, id);
}

void IngameLootCurrier::StopListening() {
  for (auto& [whistle, id] : listening_) {
    if (BulletModeButton* live = whistle.get()) live->click_event.Remove(id);
  }
  listening_.clear();
}

void IngameLootCurrier::OnClick(CustomButton& clicked) {
  // Clicks count only while the sequence runs and until the first one is accepted; a second tap is
  // ignored.
  if (!is_active || started_) return;
  if (auto* whistle = dynamic_cast<BulletModeButton*>(&clicked); whistle && !whistle->IsButtonActionable()) {
    return;
  }
  PlayUiSound(audio_, AudioSourceType::Wistle);
  // The count is redrawn for the plain whistle only. It was shown one higher than GetUses(), so
  // with GetUses() at 2 the text goes from 3 to 2 on the click.
  if (&clicked == button.get()) {
    if (LootHorseController* horse = Find<LootHorseController>(engine())) {
      if (engine::UIText* text = energy_count.get()) text->text = WhistleCount(horse->GetUses());
    }
  }
  // Releases the wait loop in LootCurrierOuttro, which plays the rest of the sequence.
  started_ = true;
}

// Runs the whole won-sack sequence: store, drop, wait for the whistle, then load the horse. The
// bag is taken by value because the routine suspends many times, and a reference could outlive the
// caller's bag.
engine::Routine IngameLootCurrier::LootCurrierOuttro(LootBag bag) {
  is_active = true;
  started_ = false;
  if (clean_ui) {
    if (InfoController* info = info_controller.get()) info->game_object().SetActive(false);
    HideActionButtons(encounter_button_controller.get());
  }
  HideEnemyResources(resource_sorting_group_controller.get());

  // Shared between the routine and the worker, so the job stays valid for whichever of them
  // finishes last.
  auto job = std::make_shared<StoreJob>();
  engine::Engine& live = engine();
  // Reading and saving run on a worker, and the routine polls once per fixed step instead of
  // blocking. The new bag is appended even when the store is not writable or the save throws, so
  // the animation can still show it.
  live.platform().workers().Post([job, bag, &live] {
    LootSerializer::Sacks sacks = LootSerializer::Load(live);
    sacks.bags.push_back(bag);
    if (sacks.writable) {
      try {
        LootSerializer::Save(live, sacks.bags);
        job->stored = true;
      } catch (const std::exception& error) {
        engine::Log::Error(std::string("Could not store the sack: ") + error.what());
      }
    }
    job->bags = std::move(sacks.bags);
    // The release store pairs with the acquire load in the wait loop: once the routine sees true,
    // it also sees bags and stored. It must stay the worker's last write.
    job->done.store(true, std::memory_order_release);
  });
  while (!job->done.load(std::memory_order_acquire)) co_await engine::WaitForFixedStep{};
  const std::vector<LootBag> bags = job->bags;
  // Counts the sacks on disk including this one, or 0 if this one was not stored.
  stored_sacks_ = job->stored ? static_cast<int>(bags.size()) : 0;
  // After a failed save the pending skin stays recorded, so a later Activate can load it again.
  if (job->stored && bag.HasSkin()) ActionSkinDataProvider::RemovePendingLootDrop(engine());
  co_await engine::WaitForSeconds{1.0};

  if (LootController* falling = droped_loot_sack.get()) falling->DropLoot(bag.rarity, bag.HasSkin());
  co_await engine::WaitForSeconds{0.2};

  LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
  // While the onboarding chapter is open, its dialog takes the place of the whistle: no whistle is
  // picked, shown or listened to.
  const bool lesson = onboarding != nullptr && !onboarding->IsOnboardingChapterDone();
  BulletModeButton* const whistle = lesson ? nullptr : ShownWhistle();
  if (lesson) {
    co_await onboarding->DialogAfterLootDroped();
    // No click will come in a lesson, so the flag is set here to let the wait loop below fall
    // through.
    started_ = true;
  } else {
    ShowWhistle(whistle);
    // The count text is a child of the plain whistle, so there is nothing to fill in for the
    // golden one.
    if (!activate_golden_button) {
      if (LootHorseController* horse = Find<LootHorseController>(engine())) {
        if (engine::UIText* text = energy_count.get()) text->text = WhistleCount(horse->GetUses() + 1);
      }
    }
    PlayUiSound(audio_, AudioSourceType::LootCollectButton);
    Listen(whistle);
  }
  while (!started_) co_await engine::WaitForFixedStep{};

  // Handlers go before the whistle is hidden, so a late tap has nothing left to call.
  StopListening();
  ShowEarlierSacks(loot_list, bags);
  co_await engine::WaitForSeconds{0.2};
  if (!lesson) {
    PlayUiSound(audio_, AudioSourceType::MenuBoosterOut);
    HideWhistle(whistle);
    co_await engine::WaitForSeconds{0.1};
  }
  PlayUiSound(audio_, AudioSourceType::LootModeScreenEnter);
  if (engine::Animator* animator = animator_.get()) animator->SetTrigger("Enter");
  co_await engine::WaitForSeconds{2.5};

  // The dropped sack is removed before its slot shows it, so the sack is not seen in both places.
  if (LootController* falling = droped_loot_sack.get()) engine().Destroy(falling->game_object());
  // The new sack was appended last, so its index is size() - 1: with 3 bags it goes to slot 2,
  // which ShowEarlierSacks left free. Beyond the slot count it shares the last slot.
  if (LootController* slot = Slot(loot_list, bags.empty() ? 0 : bags.size() - 1)) {
    slot->CollectLoot(bag.rarity, bag.HasSkin());
  }
  co_await engine::WaitForSeconds{0.5};
  if (engine::Animator* animator = animator_.get()) animator->SetTrigger("Exit");
  PlayUiSound(audio_, AudioSourceType::LootModeScreenLeave);
  is_active = false;
}

void RewardAnimationController::Awake() {
  animator_ = GetComponent<engine::Animator>();
}

// Activating the object is what starts the sequence, and Activate does just that. The fields must
// be linked by then, because the routine reads them.
void RewardAnimationController::OnEnable() { StartRoutine(RewardSequence()); }

void RewardAnimationController::SetButtonsEnabled(bool enabled) {
  for (BulletModeButton* each : {button.get(), exit_button.get()}) {
    if (each != nullptr) each->SetEnabled(enabled);
  }
}

// Each id is reset once its handler is removed, so a second call finds nothing to do. A button
// that is already gone is skipped, but its id is still cleared.
void RewardAnimationController::RemoveListeners() {
  if (video_listener_) {
    if (BulletModeButton* video = button.get()) video->click_event.Remove(*video_listener_);
    video_listener_.reset();
  }
  if (exit_listener_) {
    if (BulletModeButton* exit = exit_button.get()) exit->click_event.Remove(*exit_listener_);
    exit_listener_.reset();
  }
}

// Drops the missed sack, offers up to two buttons and waits until one path sets started. Leaving
// sets it in OnClick; after a video, PlayCurrier sets it once its animation is done.
engine::Routine RewardAnimationController::RewardSequence() {
  is_active = true;
  started = false;
  audio_ = Find<AudioController>(engine());
  if (clean_ui) HideActionButtons(encounter_button_controller.get());
  HideEnemyResources(resource_sorting_group_controller.get());
  co_await engine::WaitForSeconds{0.5};

  // This roll gets None rather than the pending skin that Activate loads. The bag is kept in
  // loot_bag_ because PlayCurrier stores that same one if the video is watched.
  if (RewardController* roll = reward_controller.get()) loot_bag_ = roll->GetLootBag(ActionSkinType::None);
  if (LootController* sack = loot_sack.get(); sack && loot_bag_) {
    sack->DropLoot(loot_bag_->rarity, loot_bag_->HasSkin());
  }
  co_await engine::WaitForSeconds{0.5};

  const engine::Ref<RewardAnimationController> self(this);
  // Decided once and kept, so the closing step knows which buttons were shown. Without a rolled
  // bag there is nothing to fetch, and only the leave button appears.
  const bool video_offered = CanShowRVForLoot(engine()) && loot_bag_.has_value();
  if (video_offered) {
    ShowWhistle(button.get());
    PlayUiSound(audio_, AudioSourceType::LootCollectButton);
    if (BulletModeButton* video = button.get()) {
      video_listener_ = video->click_event.Add([self](CustomButton& clicked) {
        if (self) self->OnClickForceLoot(clicked);
      });
    }
    co_await engine::WaitForSeconds{0.2};
  }
  PlayUiSound(audio_, AudioSourceType::LootCollectButton);
  ShowWhistle(exit_button.get());
  if (BulletModeButton* exit = exit_button.get()) {
    exit_listener_ = exit->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnClick(clicked);
    });
  }
  while (!started) co_await engine::WaitForFixedStep{};

  PlayUiSound(audio_, AudioSourceType::LootModeScreenLeave);
  HideWhistle(exit_button.get());
  co_await engine::WaitForSeconds{0.1};
  // After a video, PlayCurrier has already hidden this whistle, so it is hidden here only if the
  // sack was left behind.
  if (video_offered && !fetched_) HideWhistle(button.get());
  is_active = false;
}

void RewardAnimationController::OnClick(CustomButton&) {
  // Leaving is refused once a choice is made, while a video is pending and after the sack has been
  // fetched. Otherwise the sequence could end in the middle of a video or of the fetch animation.
  if (!is_active || started || video_pending_ || fetched_) return;
  if (LootController* sack = loot_sack.get()) sack->LootSackHit(true);
  RemoveListeners();
  started = true;
}

void RewardAnimationController::OnClickForceLoot(CustomButton&) {
  if (!is_active || started || video_pending_ || fetched_) return;
  PlayUiSound(audio_, AudioSourceType::Wistle);
  if (auto* reporter =
          Find<AnalyticsReporterInterface>(engine())) {
    reporter->AddExtraWhistleUsed();
  }
  IronsourceControllerInterface* const ads = FindRewardedVideos(engine());
  if (ads == nullptr) return;
  // Set before the video is requested, because both callbacks return at once unless it is set.
  // This also holds if one of them is called during the request itself.
  video_pending_ = true;
  // Blocks both buttons while the video is up; VideoFailed enables them again so the player can
  // retry or leave.
  SetButtonsEnabled(false);
  const engine::Ref<RewardAnimationController> self(this);
  ads->ShowRewardedVideoIfAvailable(
      kWhistleLootRole,
      [self] {
        if (self) self->WhistleRvRoutine();
      },
      [self] {
        if (self) self->VideoFailed();
      });
}

void RewardAnimationController::VideoFailed() {
  // Whichever callback comes first clears the flag, so a failure reported after a success changes
  // nothing, and a success after a failure is ignored too.
  if (!video_pending_) return;
  video_pending_ = false;
  SetButtonsEnabled(true);
}

void RewardAnimationController::WhistleRvRoutine() {
  if (!video_pending_ || fetched_ || started || !is_active) return;
  video_pending_ = false;
  fetched_ = true;
  // The choice is final from here, so neither button may fire again while PlayCurrier runs.
  RemoveListeners();
  // Recorded only when the video succeeded; a failed one does not reach this line.
  SetShowedRVForLoot(engine());
  StartRoutine(PlayCurrier());
}

// Stores the fetched sack and plays its loading onto the horse. RewardSequence stays in its wait
// loop meanwhile, so is_active remains true until the end.
engine::Routine RewardAnimationController::PlayCurrier() {
  LootSerializer::Sacks sacks = LootSerializer::Load(engine());
  if (loot_bag_) sacks.bags.push_back(*loot_bag_);
  // An unwritable store or a failed save does not stop the animation; the list in memory still
  // holds the new sack.
  if (sacks.writable) {
    try {
      LootSerializer::Save(engine(), sacks.bags);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not store the fetched sack: ") + error.what());
    }
  }
  ShowEarlierSacks(loot_list, sacks.bags);
  co_await engine::WaitForSeconds{0.2};
  PlayUiSound(audio_, AudioSourceType::MenuBoosterOut);
  HideWhistle(button.get());
  co_await engine::WaitForSeconds{0.1};
  HideWhistle(exit_button.get());
  if (engine::Animator* animator = animator_.get()) animator->SetTrigger("Enter");
  PlayUiSound(audio_, AudioSourceType::LootModeScreenEnter);
  co_await engine::WaitForSeconds{2.5};
  if (LootController* sack = loot_sack.get()) engine().Destroy(sack->game_object());
  // Without any bag the index falls back to 0 instead of wrapping, and the loot_bag_ test then
  // keeps the slot from being filled.
  if (LootController* slot = Slot(loot_list, sacks.bags.empty() ? 0 : sacks.bags.size() - 1);
      slot && loot_bag_) {
    slot->CollectLoot(loot_bag_->rarity, loot_bag_->HasSkin());
  }
  co_await engine::WaitForSeconds{0.5};
  if (engine::Animator* animator = animator_.get()) animator->SetTrigger("Exit");
  PlayUiSound(audio_, AudioSourceType::LootModeScreenLeave);
  // Hands control back to RewardSequence, which plays the closing steps and clears is_active.
  started = true;
}

void IngameRewardController::Awake() { audio_ = Find<AudioController>(engine()); }

// Both panels read the setting as their routine begins, so it has to be set before Activate to
// affect that reward.
void IngameRewardController::CleanUI(bool clean_ui) {
  if (IngameLootCurrier* live = courier.get()) live->clean_ui = clean_ui;
  if (RewardAnimationController* live = missed_loot.get()) live->clean_ui = clean_ui;
}

// Returns false only when the roll reports out_of_energy. A stored sack, no sack at all and a
// missing RewardController all return true.
bool IngameRewardController::Activate() {
  PlayUiSound(audio_, AudioSourceType::LootAppear);
  const ActionSkinType skin = ActionSkinDataProvider::LoadPendingLootDrop(engine());
  // An empty or unreadable pending drop goes now; a real one only once its sack is stored.
  if (skin == ActionSkinType::None) ActionSkinDataProvider::RemovePendingLootDrop(engine());
  RewardController* const roll = reward_controller.get();
  if (roll == nullptr) return true;
  std::optional<LootBag> sack;
  bool out_of_energy = false;
  // Fills in both results. A sack takes precedence; the missed-loot panel opens only when there is
  // none and the energy ran out.
  roll->DropLootIfShould(skin, sack, out_of_energy);
  if (sack) {
    if (IngameLootCurrier* live = courier.get()) {
      // Chosen before PlayAddLootBag, whose routine picks the whistle from it. A sack with a skin
      // gets the golden one even if the player does not have it.
      live->activate_golden_button = sack->HasSkin() || PlayerGenericData::HasGoldenWhistle(engine());
      live->PlayAddLootBag(*sack);
    }
  } else if (out_of_energy) {
    if (RewardAnimationController* live = missed_loot.get()) live->game_object().SetActive(true);
  }
  return !out_of_energy;
}

bool IngameRewardController::RewardIsActive() const {
  const IngameLootCurrier* const live_courier = courier.get();
  const RewardAnimationController* const live_missed = missed_loot.get();
  return (live_courier != nullptr && live_courier->is_active) ||
         (live_missed != nullptr && live_missed->is_active);
}

namespace {

BulletModeButton& AddWhistle(engine::Engine& engine, engine::GameObject& parent, const char* name,
                             engine::Vec3 position, const std::string& sprite) {
  BulletModeButton& whistle =
      AddButton<BulletModeButton>(engine, parent, name, position, {2.6f, 2.0f}, sprite);
  whistle.button_animator = &whistle.game_object().AddComponent<engine::Animator>();
  whistle.sprite_renderer = whistle.GetComponent<engine::SpriteRenderer>();
  // Starts locked and inactive, so it can be neither seen nor used until ShowWhistle is called.
  whistle.locked = true;
  whistle.game_object().SetActive(false);
  return whistle;
}

// The horse under `parent` with its sack slots.
std::vector<engine::Ref<LootController>> AddHorse(engine::Engine& engine, engine::GameObject& parent,
                                                   const LootLooks& looks) {
  engine::GameObject& horse = engine.CreateObject("LootHorse", &parent);
  horse.transform().position = {0, -1.0f, 0};
  AddSprite(horse, {looks.horse, {5.0f, 3.5f}});
  std::vector<engine::Ref<LootController>> slots;
  // Slots run from left to right in steps of 0.6: slot 0 sits at x = -2.7 and slot 4 at -0.3. A
  // count of 0 gives an empty list, for which Slot returns null.
  for (int i = 0; i < looks.horse_slots; ++i) {
    const float x = -2.7f + 0.6f * static_cast<float>(i);
    const std::string name = "HorseSack" + std::to_string(i);
    slots.emplace_back(&AddSackSlot(engine, horse, name.c_str(), {x, 0.9f, 0}, looks));
  }
  return slots;
}

}  // namespace

// Builds both panels up front and leaves them inactive, so showing a reward later only takes
// switching one on. Each panel has its own horse and slots, while the roll and the enemy resource
// groups are shared.
void AddPostDuelReward(engine::Engine& engine, const DuelScene& duel, const LootLooks& looks) {
  auto& roll = engine.CreateObject(std::string(RewardController::kObjectName)).AddComponent<RewardController>();

  engine::GameObject& groups_object = engine.CreateObject("RewardResourceGroups");
  auto& groups = groups_object.AddComponent<ResourceSortingGroupController>();
  if (EncounterEnemy* enemy = duel.enemy) {
    // The cast is needed to reach GetComponent from the type health is held as. If it yields null,
    // enemy_hp stays unset, and HideEnemyResources skips animators that are null.
    if (auto* hearts = dynamic_cast<engine::Component*>(enemy->health.get())) {
      groups.enemy_hp = hearts->GetComponent<SortingGroupAnimator>();
    }
    if (AmmoController* ammo = enemy->ammo.get()) groups.enemy_ammo = ammo->GetComponent<SortingGroupAnimator>();
    if (AmmoController* shield = enemy->shield.get()) {
      groups.enemy_shield = shield->GetComponent<SortingGroupAnimator>();
    }
  }

  engine::GameObject& courier_object = engine.CreateObject("IngameLootCurrier");
  courier_object.SetActive(false);
  courier_object.AddComponent<engine::Animator>();
  auto& courier = courier_object.AddComponent<IngameLootCurrier>();
  courier.loot_list = AddHorse(engine, courier_object, looks);
  courier.droped_loot_sack =
      &AddSackSlot(engine, courier_object, "DroppedSack", {0, 2.0f, 0}, looks);
  courier.button =
      &AddWhistle(engine, courier_object, "WhistleButton", {0, -7.6f, 0}, looks.whistle);
  // Sits at the same spot as the plain whistle, because ShownWhistle picks just one of the two for
  // a sack.
  courier.golden_button = &AddWhistle(engine, courier_object, "GoldenWhistleButton",
                                      {0, -7.6f, 0}, looks.whistle_golden);
  courier.energy_count = &AddText(engine, courier.button->game_object(), "EnergyCount",
                                  {0, -1.4f, 0}, 0.6f);
  courier.encounter_button_controller = duel.buttons;
  courier.resource_sorting_group_controller = &groups;
  courier.info_controller = duel.info;

  engine::GameObject& missed_object = engine.CreateObject("RewardAnimationController");
  // Deactivated before the component is added, so OnEnable does not start RewardSequence while the
  // fields below are still unset.
  missed_object.SetActive(false);
  missed_object.AddComponent<engine::Animator>();
  auto& missed = missed_object.AddComponent<RewardAnimationController>();
  missed.loot_list = AddHorse(engine, missed_object, looks);
  missed.loot_sack = &AddSackSlot(engine, missed_object, "MissedSack", {0, 2.0f, 0}, looks);
  missed.button = &AddWhistle(engine, missed_object, "VideoWhistleButton", {-1.6f, -7.6f, 0},
                              looks.whistle_video);
  // Placed at x = 1.6 opposite the video whistle at -1.6, since both can be on screen together.
  missed.exit_button = &AddWhistle(engine, missed_object, "LeaveSackButton", {1.6f, -7.6f, 0},
                                   looks.leave_sack);
  missed.reward_controller = &roll;
  missed.encounter_button_controller = duel.buttons;
  missed.resource_sorting_group_controller = &groups;

  auto& reward = engine.CreateObject(std::string(IngameRewardController::kObjectName))
                     .AddComponent<IngameRewardController>();
  reward.courier = &courier;
  reward.missed_loot = &missed;
  reward.reward_controller = &roll;
  // Gives the encounter controller its access to the reward. Without a controller the objects are
  // still built but stay unlinked.
  if (duel.controller != nullptr) duel.controller->ingame_reward_controller.set(&reward);
}

}  // namespace corvane
