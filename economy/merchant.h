#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "duel/game_scene.h"
#include "duel/indication/action_indication_icon.h"
#include "duel/rules/encounter_player.h"
#include "duel/screen/ammo_controller.h"
#include "economy/economy_content.h"
#include "economy/economy_displays.h"
#include "economy/remote_values.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/animation/swapframes.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/interfaces/subscription.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

// The one way out of a merchant stop, shared by Sleep and the popup's exit: the run moves on
// exactly once, however the two are pressed.
class MerchantExit final : public engine::Component {
 public:
  // False when the stop is already being left.
  bool Claim();
  // Moves the run to its next encounter (once the exit is claimed).
  void Leave();
  bool claimed() const { return claimed_; }
  bool left() const { return left_; }

 private:
  bool claimed_ = false;
  bool left_ = false;
};

// Shows the booster the player carries and its uses.
class MerchantSelectedBooster final : public engine::Component {
 public:
  BoosterType active_booster = BoosterType::None;
  int booster_uses = 0;
  engine::Ref<engine::SpriteRenderer> icon_renderer;
  std::string locked;
  engine::Ref<AmmoController> booster_count_controller;

  void SetBooster(BoosterType type);
  void SetBoosterUses();
  void FillBoosterUses();

  void Awake() override;
};

// One offer of the merchant, bought once per visit.
class MerchantButton final : public CustomButton {
 public:
  MerchantEncounterAction action = MerchantEncounterAction::Sleep;
  engine::Ref<MerchantSelectedBooster> booster_indication;
  int item_price = 0;
  engine::Ref<engine::UIText> price_txt;
  engine::Ref<EncounterPlayer> player;
  engine::Ref<engine::SpriteRenderer> render;
  engine::Ref<engine::TrailRenderer> trail_render;
  std::string locked_sprite;
  std::string unlocked_sprite;
  engine::Ref<engine::ParticleSystem> button_pr;
  engine::Color particle_color;
  engine::Ref<MerchantExit> exit;
  bool locked = false;

  bool IsButtonActionable() const { return !locked && MeetingCondition(); }
  bool MeetingCondition() const;
  bool CanPressBasedOnResource() const;
  void EvaluateState();
  void Lock() { locked = true; }
  void Unlock() { locked = false; }
  // "merchant.<offer>.price"; a negative remote price reads as 0.
  void LoadPriceFromRemoteConfig(const nlohmann::json* document);

  void OnClick() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void Buy();
  void PostPurchase();

  engine::Color trail_color_;
  engine::Ref<AudioController> audio_;
  Subscription gold_;
  RemoteConfigListener remote_;
};

// Pays gold for a rewarded video, once per visit. While the video is asked for the button is
// off, and only the first reward pays.
class RVGoldButton final : public CustomButton {
 public:
  int gold = 100;
  engine::Ref<engine::UIText> gold_text;
  engine::Ref<ActionIndicationIcon> gold_explotion_indication;
  engine::Ref<GoldCountDisplay> gold_display;

  // "merchant.rv.gold_amount"; a negative remote amount reads as 0.
  void LoadPriceFromRemoteConfig(const nlohmann::json* document);
  void OnClick() override;
  bool pending() const { return pending_; }
  bool paid() const { return paid_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void GainGold();
  engine::Routine GainGoldRoutine();
  void ShowFirstChild(bool shown);

  bool pending_ = false;
  bool paid_ = false;
  RemoteConfigListener remote_;
};

// The offers' popup with its exit.
class MechantPopUpController final : public engine::Component {
 public:
  engine::Ref<CustomButton> exit_button;
  engine::Ref<swapframes> button_frames;
  engine::Ref<MerchantExit> exit;

  void ShowPopup();
  void OnExitClick(CustomButton& clicked);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine LeaveRoutine();

  engine::Ref<engine::Animator> animator_;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
};

// The merchant character: its entrance, and a word when tapped.
class MerchantController final : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<CustomButton> merchant;

  void OnclickMerchant(CustomButton& clicked);
  void Start() override;

 private:
  engine::Routine Entrance();

  engine::Ref<AudioController> audio_;
};

// Adds the merchant, its offers, the carried booster and the gold video to a duel scene.
void AddMerchantStop(engine::Engine& engine, const DuelScene& duel, const MerchantOffers& offers);

}  // namespace corvane
