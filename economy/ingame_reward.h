#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "duel/bonus/bullet_mode_button.h"
#include "duel/duel_collaborators.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/game_scene.h"
#include "duel/screen/info_controller.h"
#include "economy/economy_content.h"
#include "economy/loot_bag.h"
#include "economy/loot_visuals.h"
#include "economy/reward_controller.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/interfaces/ingame_reward_controller_interface.h"
#include "foundation/presentation/resource_sorting_group_controller.h"

namespace corvane {

// The courier of a won duel: the sack falls, the player whistles, the horse rides in and carries
// the sack off, and the sack joins the run's list. The sack is stored on a worker before the
// horse takes it; a pending skin is forgotten only once the sack carrying it is stored.
class IngameLootCurrier final : public engine::Component {
 public:
  std::vector<engine::Ref<LootController>> loot_list;
  engine::Ref<BulletModeButton> button;
  engine::Ref<BulletModeButton> golden_button;
  engine::Ref<engine::UIText> energy_count;
  engine::Ref<LootController> droped_loot_sack;
  engine::Ref<EncounterButtonController> encounter_button_controller;
  engine::Ref<ResourceSortingGroupController> resource_sorting_group_controller;
  engine::Ref<InfoController> info_controller;
  bool is_active = false;
  bool clean_ui = true;
  bool activate_golden_button = false;

  void PlayAddLootBag(LootBag bag);
  void OnClick(CustomButton& clicked);
  // Deletes the run's sack list (a new run starts).
  static void RemoveData(engine::Engine& engine) { LootSerializer::Remove(engine); }
  bool started() const { return started_; }
  // How many sacks the stored list held after this one was added; 0 when it could not be stored.
  int stored_sacks() const { return stored_sacks_; }

  void Awake() override;

 private:
  struct StoreJob;

  engine::Routine LootCurrierOuttro(LootBag bag);
  BulletModeButton* ShownWhistle() const;
  void Listen(BulletModeButton* whistle);
  void StopListening();

  bool started_ = false;
  int stored_sacks_ = 0;
  engine::Ref<AudioController> audio_;
  engine::Ref<engine::Animator> animator_;
  std::vector<std::pair<engine::Ref<BulletModeButton>, CustomButtonClickEvent::Id>> listening_;
};

// The missed-loot screen: out of whistles, a sack falls anyway; the player leaves it, or once per
// empty period watches a video to have the horse fetch it. While the video is asked for both
// buttons are off, so a second tap or a late answer can never store the sack twice.
class RewardAnimationController final : public engine::Component {
 public:
  engine::Ref<LootController> loot_sack;
  std::vector<engine::Ref<LootController>> loot_list;
  engine::Ref<RewardController> reward_controller;
  engine::Ref<EncounterButtonController> encounter_button_controller;
  engine::Ref<ResourceSortingGroupController> resource_sorting_group_controller;
  engine::Ref<BulletModeButton> button;
  engine::Ref<BulletModeButton> exit_button;
  bool is_active = false;
  bool clean_ui = true;
  bool started = false;

  void OnClick(CustomButton& clicked);
  void OnClickForceLoot(CustomButton& clicked);
  bool video_pending() const { return video_pending_; }
  bool fetched() const { return fetched_; }
  const std::optional<LootBag>& loot_bag() const { return loot_bag_; }

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine RewardSequence();
  engine::Routine PlayCurrier();
  void WhistleRvRoutine();
  void VideoFailed();
  void RemoveListeners();
  void SetButtonsEnabled(bool enabled);

  std::optional<LootBag> loot_bag_;
  bool video_pending_ = false;
  bool fetched_ = false;
  engine::Ref<AudioController> audio_;
  engine::Ref<engine::Animator> animator_;
  std::optional<CustomButtonClickEvent::Id> video_listener_;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
};

// The post-duel reward: takes the pending loot-drop skin, asks whether a sack drops, and plays
// the courier or the missed-loot screen. The duel waits while RewardIsActive.
class IngameRewardController final : public engine::Component,
                                     public IngameRewardControllerInterface {
 public:
  using IngameRewardControllerInterface::kObjectName;

  engine::Ref<IngameLootCurrier> courier;
  engine::Ref<RewardAnimationController> missed_loot;
  engine::Ref<RewardController> reward_controller;

  void CleanUI(bool clean_ui) override;
  // True unless the player was out of whistles.
  bool Activate();
  void ActivateReward() override { Activate(); }
  bool RewardIsActive() const override;

  void Awake() override;

 private:
  engine::Ref<AudioController> audio_;
};

// Adds the reward, its courier and missed-loot screen, and the loot roll to a duel scene.
void AddPostDuelReward(engine::Engine& engine, const DuelScene& duel, const LootLooks& looks);

}  // namespace corvane
