#pragma once

#include <optional>
#include <string_view>

#include "duel/duel_collaborators.h"
#include "duel/screen/trait_info_controller.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/ui/custom_button.h"
#include "foundation/wired.h"

namespace corvane {

class EncounterController;
class EncounterEnemy;

// The duel's info panel ("InfoController"): a button that opens a panel with the enemy's trait
// and special (online: the opponent's name) and the way out of the duel. Opening and closing
// move the listeners between the three buttons so that each press has exactly one effect.
class InfoController : public engine::Component, public InfoControllerInterface {
 public:
  static constexpr std::string_view kObjectName = "InfoController";
  static constexpr double kCloseSeconds = 0.25;

  engine::Ref<CustomButton> close_btn;
  engine::Ref<CustomButton> leave_btn;
  engine::Ref<CustomButton> trait_btn;
  engine::Ref<TraitInfoController> special_slider;
  engine::Ref<TraitInfoController> trait_slider;
  engine::Ref<engine::GameObject> multiplayer_name;
  engine::Ref<AudioController> audio_controller;
  engine::Ref<engine::Animator> anim;  // triggers "Enter", "Open", "Close"
  Wired<OnboardingControllerInterface> onboarding_controller;
  Wired<WantedControllerInterface> wanted_controller;
  engine::Ref<EncounterEnemy> encounter_enemy;
  engine::Ref<EncounterController> encounter_controller;
  engine::Ref<engine::GameObject> holder;
  bool should_allow_leave = true;
  std::string multiplayer_leave_sprite = "leave_multiplayer";
  engine::Ref<engine::SpriteRenderer> exit_renderer;
  // The part that opens and closes, shown from "Open" until "Close" has played; none leaves it
  // all to the animator.
  engine::Ref<engine::GameObject> panel;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shows the panel's button, once per encounter.
  void ActivateInfo() override;
  void OpenInfo(CustomButton& clicked);
  void OnClickClose(CustomButton& clicked);
  void OnClickLeave(CustomButton& clicked);
  CustomButton* GetTraitButton() const { return trait_btn.get(); }

  bool activated() const { return activated_; }
  bool is_open() const { return open_; }

 private:
  using ClickId = engine::Event<CustomButton&>::Id;
  struct Listener {
    engine::Ref<CustomButton> button;
    std::optional<ClickId> id;
  };

  engine::Routine ExitInfo();
  void Fire(const char* trigger);
  // Idempotent: a button holds at most one listener of each kind.
  void Listen(Listener& slot, const engine::Ref<CustomButton>& button,
              void (InfoController::*handler)(CustomButton&));
  static void Unlisten(Listener& slot);

  Listener trait_listener_;
  Listener close_listener_;
  Listener leave_listener_;
  std::optional<engine::Event<>::Id> started_listener_;
  engine::Ref<EncounterController> subscribed_to_;
  bool activated_ = false;
  bool open_ = false;
  bool closing_ = false;
};

}  // namespace corvane
