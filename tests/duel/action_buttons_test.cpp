/*
 * Checks the on-screen duel buttons, first by themselves and then inside a playable duel. The
 * first fixture builds buttons by hand, wires them to a controller and sets their flags through
 * SetState; the tests then read back whether a button may act, what its animator was told and how
 * its parts are drawn. Whether a button may act changes at once, while some of its look follows a
 * frame later, so the places where frames are run matter. The second fixture clicks the buttons of
 * the duel scene and follows bullets, booster uses and hearts to the win.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/duel_collaborators.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/encounter_booster_button.h"
#include "duel/screen/encounter_button_controller.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sorting_group.h"
#include "foundation/presentation/sorting_layers.h"
#include "tests/duel/duel_fixture.h"
#include "tests/foundation/ui_test_scene.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using engine::Color;
using engine::Vec2;

// Differs from white in every colour channel, so a part that was not dimmed or not restored shows
// up in the comparisons.
constexpr Color kLocked{0.4f, 0.4f, 0.4f, 1};
constexpr Color kTrail{1.0f, 0.5f, 0.0f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Buttons with every optional part, in a scene with the input manager and the UI sounds.
class ActionButtonTest : public UiTest {
 protected:
  ActionButtonTest() { AddAudio(); }

  // Builds one button with its collider, sprites, animators, trail, particles and chain. The
  // template parameter lets the booster button share the same wiring. Everything belongs to engine
  // objects, so the returned reference is good only as long as the scene keeps the object.
  template <class Button = EncounterActionButton>
  Button& MakeButton(const std::string& name, A action, Vec2 at) {
    engine::GameObject& object = engine().CreateObject(name);
    object.transform().position = {at.x, at.y, 0};
    object.AddComponent<engine::BoxCollider2D>().size = {2, 2};
    auto& body = object.AddComponent<engine::SpriteRenderer>();
    // Sprite names are derived from the button's name: "shoot" gives shoot_rest, shoot_action and
    // shoot_locked. The tests compare against these strings, so the suffixes cannot change here
    // alone.
    body.sprite = name + "_rest";
    auto& frames = object.AddComponent<swapframes>();
    frames.actionframe = name + "_action";
    frames.lockedframe = name + "_locked";
    auto& trail = engine().CreateObject(name + "Trail", &object).AddComponent<engine::SpriteRenderer>();
    trail.color = kTrail;
    // Added after the sprite renderer on the same object. The helper never assigns
    // `sprite_renderer`, yet the tests read it, so the button finds that renderer itself. The
    // parts wired below come too late for its waking.
    Button& button = object.AddComponent<Button>();
    button.action = action;
    button.button_animator = &object.AddComponent<engine::Animator>();
    button.render_animator = &frames;
    button.icon_renderer =
        &engine().CreateObject(name + "Icon", &object).AddComponent<engine::SpriteRenderer>();
    button.trail_renderer = &trail;
    button.button_particle =
        &engine().CreateObject(name + "Glow", &object).AddComponent<engine::ParticleSystem>();
    button.item_lock_chain =
        &engine().CreateObject(name + "Chain", &object).AddComponent<engine::Animator>();
    button.locked_color = kLocked;
    // The button woke before its trail was wired.
    button.trail_saved_color = kTrail;
    return button;
  }

  // Non-owning pointers into the scene, so a test can name each button and the controller without
  // looking them up.
  struct Set {
    EncounterButtonController* controller;
    EncounterActionButton* shoot;
    EncounterActionButton* shield;
    EncounterActionButton* load;
    EncounterBoosterButton* booster;
  };
  // Builds the controller with its four buttons and leaves each of them ready to act. The buttons
  // stand three units apart, so their two-unit colliders do not overlap.
  Set MakeSet() {
    auto& controller =
        engine()
            .CreateObject(std::string(EncounterButtonControllerInterface::kObjectName))
            .AddComponent<EncounterButtonController>();
    Set set{&controller, &MakeButton("shoot", A::Shoot, {-5, -5}),
            &MakeButton("shield", A::Shield, {-2, -5}), &MakeButton("load", A::Load, {1, -5}),
            &MakeButton<EncounterBoosterButton>("booster", A::None, {4, -5})};
    // The booster is made with A::None and takes its action from its type. The lookup test relies
    // on this one answering to BoosterFullClip.
    set.booster->SetBoosterType(BoosterType::FullClip);
    controller.shoot_button = set.shoot;
    controller.shield_button = set.shield;
    controller.load_button = set.load;
    controller.booster_button = set.booster;
    // The list is read only after the four fields above are set, because it is the controller's
    // own view of its buttons.
    for (EncounterActionButton* button : controller.GetEncounterActionButtonList()) {
      button->SetState(true, false, false, true);
    }
    return set;
  }

  // Reads what the animator was last told, which is separate from IsButtonActionable: a
  // chain-locked button stops acting a frame before this value changes.
  static int State(const EncounterActionButton& button) {
    return button.button_animator->GetInteger(EncounterActionButton::kStateParameter);
  }
  static bool ChainShown(const EncounterActionButton& button) {
    return button.item_lock_chain->GetBool(EncounterActionButton::kChainLockedParameter);
  }
};

TEST_F(ActionButtonTest, OnlyAnActionableButtonActsAndTheBoosterHonoursItsLock) {
  struct Row {
    bool can_perform, locked, chain_locked;
    bool regular, booster;
  };
  // The booster is never chain-locked in play, so its chain flag does not count.
  const std::vector<Row> rows = {
      {true, false, false, true, true},    {true, false, true, false, true},
      {true, true, false, false, false},   {true, true, true, false, false},
      {false, false, false, false, false}, {false, false, true, false, false},
      {false, true, false, false, false},  {false, true, true, false, false},
  };
  auto& regular = MakeButton("regular", A::Load, {-3, 0});
  auto& booster = MakeButton<EncounterBoosterButton>("booster", A::None, {3, 0});
  // The booster needs a type before it can act; with BoosterType::None it would fail the first two
  // rows.
  booster.SetBoosterType(BoosterType::QuickDraw);
  RunFrames(2);  // the buttons start and their listeners register
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "can " << row.can_perform << " locked " << row.locked
                                    << " chain " << row.chain_locked);
    regular.SetState(row.can_perform, row.locked, row.chain_locked, true);
    booster.SetState(row.can_perform, row.locked, row.chain_locked, true);
    EXPECT_EQ(regular.IsButtonActionable(), row.regular);
    EXPECT_EQ(booster.IsButtonActionable(), row.booster);

    // A tap on a button that cannot act is answered with the error sound and nothing else.
    backend().recorder().ClearRecords();
    // The tap lands on the regular button only, so the booster is judged by its flags alone.
    // Clearing the records first keeps an earlier row's error sound out of this row, and three
    // frames leave time for the tap to be handled.
    Tap(engine().time().frame_count() + 1, {-3, 0});
    RunFrames(3);
    EXPECT_EQ(Sounds(), row.regular ? std::vector<std::string>{}
                                    : std::vector<std::string>{"error_button"});
    EXPECT_FALSE(regular.button_animator->GetTrigger("Action")) << "no duel waits for a press";
  }
}

TEST_F(ActionButtonTest, HidingAndShowingSkipTheExcludedButtons) {
  const Set set = MakeSet();
  EncounterButtonController& buttons = *set.controller;

  buttons.HideButtons(300, {set.shield});
  // The cast is needed because a braced list must have one element type, and the booster's pointer
  // is of a derived class.
  for (EncounterActionButton* sent_out : {set.shoot, set.load, static_cast<EncounterActionButton*>(set.booster)}) {
    EXPECT_TRUE(sent_out->IsHidden() && sent_out->is_locked) << sent_out->name();
    EXPECT_TRUE(sent_out->button_animator->GetTrigger("Exit")) << sent_out->name();
    EXPECT_EQ(State(*sent_out), EncounterActionButton::kStateLocked) << sent_out->name();
  }
  // An excluded button is left exactly as it was: in view, unlocked and able to act.
  EXPECT_FALSE(set.shield->IsHidden() || set.shield->is_locked);
  EXPECT_TRUE(set.shield->IsButtonActionable());
  EXPECT_EQ(buttons.GetHiddenButtonList(),
            (EncounterButtonController::Buttons{set.shoot, set.load, set.booster}));

  // The excluded booster is locked and stays out; the others come back unlocked.
  buttons.ShowButtons(300, {set.booster});
  for (EncounterActionButton* back : {set.shoot, set.shield, set.load}) {
    EXPECT_TRUE(!back->IsHidden() && back->IsButtonActionable()) << back->name();
    // The shield was never sent out, so no Enter trigger is asked of it; the two that were hidden
    // must have one.
    EXPECT_TRUE(back->button_animator->GetTrigger("Enter") || back == set.shield) << back->name();
  }
  EXPECT_TRUE(set.booster->IsHidden() && set.booster->is_locked);
  EXPECT_FALSE(set.booster->IsButtonActionable());

  // The duel's calls through its interface: none excluded, and an excluded list of its own.
  EncounterButtonControllerInterface& seen = buttons;
  seen.HideButtons();
  // The booster was still hidden from the step before, so a count of four also shows that hiding
  // it again does not list it twice.
  EXPECT_EQ(buttons.GetHiddenButtonList().size(), 4u);
  seen.ShowButtons({set.load});
  // Everything but the load button returns, the booster included, although the previous call had
  // kept it out.
  EXPECT_EQ(buttons.GetHiddenButtonList(), (EncounterButtonController::Buttons{set.load}));
  EXPECT_TRUE(set.load->is_locked);

  buttons.InstantHideButtons(0, {});
  EXPECT_EQ(buttons.GetHiddenButtonList().size(), 4u);
  // The instant way out uses its own trigger, ExitLastFrame, in place of the Exit seen after
  // HideButtons.
  EXPECT_TRUE(set.shoot->button_animator->GetTrigger("ExitLastFrame"));

  // The booster button is found by its current action and also by A::None, even while it holds a
  // booster.
  const std::vector<std::pair<A, EncounterActionButton*>> lookups = {
      {A::Shoot, set.shoot}, {A::Shield, set.shield}, {A::Load, set.load},
      {A::BoosterFullClip, set.booster}, {A::None, set.booster}};
  for (const auto& [action, expected] : lookups) {
    EXPECT_EQ(buttons.GetEncounterActionButton(action), expected) << EncounterActionName(action);
  }
}

TEST_F(ActionButtonTest, AChainLockedButtonLooksLockedOneFrameLate) {
  auto& button = MakeButton("shoot", A::Shoot, {0, 0});
  RunFrames(1);
  button.SetState(true, false, false, true);
  ASSERT_EQ(State(button), EncounterActionButton::kStateUnlocked);

  // The third flag is the chain lock. It stops the button from acting at once, but the state,
  // sprite and chain wait for the next frame.
  button.SetState(true, false, true, true);
  EXPECT_FALSE(button.IsButtonActionable());
  EXPECT_EQ(State(button), EncounterActionButton::kStateUnlocked) << "not in the same frame";
  EXPECT_FALSE(ChainShown(button));
  RunFrames(1);
  EXPECT_EQ(State(button), EncounterActionButton::kStateLocked);
  EXPECT_TRUE(ChainShown(button));
  EXPECT_EQ(button.sprite_renderer->sprite, "shoot_locked");
  EXPECT_EQ(button.sprite_renderer->color, kLocked);

  // The chain comes off at once.
  button.SetState(true, false, false, true);
  EXPECT_FALSE(ChainShown(button));
  EXPECT_EQ(State(button), EncounterActionButton::kStateUnlocked);

  // A lock the same frame undoes is never drawn.
  button.SetState(true, false, true, true);
  button.SetState(true, false, false, true);
  // One frame is enough to draw a pending lock, so two would reveal one that had not been
  // cancelled.
  RunFrames(2);
  EXPECT_EQ(State(button), EncounterActionButton::kStateUnlocked);
  EXPECT_FALSE(ChainShown(button));
}

TEST_F(ActionButtonTest, TheLockedLookDimsEveryPartAndTheUnlockedLookRestoresThem) {
  auto& button = MakeButton("load", A::Load, {0, 0});
  RunFrames(1);
  // No lock is set here: a button that merely cannot perform gets the locked look too, and without
  // the one-frame wait of the chain.
  button.SetState(false, false, false, true);
  EXPECT_EQ(State(button), EncounterActionButton::kStateLocked);
  EXPECT_EQ(button.sprite_renderer->sprite, "load_locked");
  EXPECT_EQ(button.icon_renderer->color, kLocked);
  // Hue and saturation kept, value 0.48.
  const Color dim = button.trail_renderer->color;
  // The trail (1, 0.5, 0) has value 1, so taking the value to 0.48 scales each channel: 0.5
  // becomes 0.24 and 0 stays 0.
  EXPECT_NEAR(dim.r, 0.48f, 1e-5);
  EXPECT_NEAR(dim.g, 0.24f, 1e-5);
  EXPECT_NEAR(dim.b, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(button.button_particle->simulation_speed, 0.1f);

  button.SetState(true, false, false, true);
  EXPECT_EQ(State(button), EncounterActionButton::kStateUnlocked);
  EXPECT_EQ(button.sprite_renderer->sprite, "load_rest");
  EXPECT_EQ(button.sprite_renderer->color, kWhite);
  EXPECT_EQ(button.icon_renderer->color, kWhite);
  // Dimming has overwritten the renderer's colour, so the original can only come from the saved
  // trail colour that MakeButton sets.
  EXPECT_EQ(button.trail_renderer->color, kTrail);
  EXPECT_FLOAT_EQ(button.button_particle->simulation_speed, 0.6f);
}

TEST_F(ActionButtonTest, TheBoosterButtonTakesTheEquippedBoostersActionAndIcon) {
  auto& button = MakeButton<EncounterBoosterButton>("booster", A::None, {0, 0});
  // The expected icons are read from the button's own fields, so the rows check which field
  // belongs to which booster and do not depend on the sprite names.
  const std::vector<std::tuple<BoosterType, A, std::string>> rows = {
      {BoosterType::EmergencyReload, A::BoosterEmergencyReload, button.emergency_reload_sprite},
      {BoosterType::QuickDraw, A::BoosterQuickDraw, button.quickdraw_sprite},
      {BoosterType::FullClip, A::BoosterFullClip, button.full_clip_sprite},
      {BoosterType::MedKit, A::BoosterMedKit, button.madkit_sprite},
      {BoosterType::Deflect, A::BoosterDeflect, button.deflect_sprite},
  };
  for (const auto& [booster, action, icon] : rows) {
    button.SetBoosterType(booster);
    EXPECT_EQ(button.GetAction(), action);
    EXPECT_EQ(button.icon_renderer->sprite, icon);
  }
  // Made actionable first, so that the check after removing the booster proves the removal took
  // the ability away.
  button.SetState(true, false, false, true);
  button.SetBoosterType(BoosterType::None);
  EXPECT_EQ(button.GetAction(), A::None);
  // `locked` is a sprite name used as the icon of an empty slot; the lock flag is `is_locked`.
  EXPECT_EQ(button.icon_renderer->sprite, button.locked);
  EXPECT_FALSE(button.IsButtonActionable());

  button.SetBoosterType(BoosterType::Deflect);
  button.SetState(true, false, false, true);
  // Clearing takes effect without a frame in between, on the ability to act as well as on the
  // look.
  button.OnClearBooster();
  EXPECT_FALSE(button.IsButtonActionable());
  EXPECT_EQ(State(button), EncounterActionButton::kStateLocked);
}

TEST_F(ActionButtonTest, TheTutorialsEnableDisableAndTheCountersAndHeartsPutAway) {
  const Set set = MakeSet();
  EncounterButtonController& buttons = *set.controller;
  buttons.DisableButton(*set.shoot);
  EXPECT_TRUE(set.shoot->is_locked);
  EXPECT_FALSE(set.shoot->can_perform || set.shoot->IsButtonActionable());
  // Set directly to put a chain in the way. A regular button with a chain cannot act, so the next
  // check passes only if EnableButton also removes it.
  set.shoot->is_chain_locked = true;
  buttons.EnableButton(*set.shoot, true);
  EXPECT_TRUE(set.shoot->IsButtonActionable());
  buttons.EnableButton(*set.shoot, false);
  EXPECT_FALSE(set.shoot->IsButtonActionable());

  // Makes an object that carries a sorting group and its animator, and returns the group so that
  // its layer can be checked. The engine owns the object.
  const auto grouped = [this](const std::string& name) -> engine::SortingGroup& {
    engine::GameObject& object = engine().CreateObject(name);
    auto& group = object.AddComponent<engine::SortingGroup>();
    object.AddComponent<SortingGroupAnimator>();
    return group;
  };
  engine::SortingGroup& ammo_group = grouped("ammo");
  engine::SortingGroup& shield_group = grouped("shields");
  engine::SortingGroup& booster_group = grouped("boosters");
  engine::SortingGroup& hearts_group = grouped("hearts");
  // Each counter is added to the object that holds the sorting group, so the layer change can be
  // observed there. The hearts differ: the controller is given the group's animator itself.
  buttons.ammo_uses = &ammo_group.game_object().AddComponent<AmmoController>();
  buttons.shield_uses = &shield_group.game_object().AddComponent<ShieldController>();
  buttons.booster_uses = &booster_group.game_object().AddComponent<BoosterUseController>();
  buttons.player_hp = hearts_group.game_object().GetComponent<SortingGroupAnimator>();

  // Both calls come before the check because the loop looks at the hearts together with the three
  // counters. Hiding moves a group to another sorting layer, and no frame has to pass.
  buttons.HideResources();
  buttons.HidePlayerHP(true);
  for (const engine::SortingGroup* group : {&ammo_group, &shield_group, &booster_group, &hearts_group}) {
    EXPECT_EQ(group->sorting_layer, kHideLayer) << group->name();
  }
  buttons.ShowResources();
  buttons.HidePlayerHP(false);
  for (const engine::SortingGroup* group : {&ammo_group, &shield_group, &booster_group, &hearts_group}) {
    EXPECT_EQ(group->sorting_layer, kDefaultLayer) << group->name();
  }
}

// The real duel scene, played by clicks of the scripted mouse on the buttons' places.
class ButtonDuelTest : public DuelTest {
 protected:
  // Lets the input lock after a turn run out.
  void SettleAndClick(const char* name) {
    // A fatal assertion leaves only this helper, not the test that called it, so a missed wait is
    // reported and the test runs on.
    ASSERT_TRUE(WaitForPress());
    RunFrames(3);
    Click(name);
  }
};

// The numbers close exactly: Load gives 1 bullet, the full clip brings it to 4 and uses one of 2
// boosters, and two shots leave 2 bullets and take both enemy hearts. That is four turns, one for
// each scripted Load of the enemy, who never shields.
TEST_F(ButtonDuelTest, AWholeDuelPlaysThroughTheButtons) {
  SaveBooster(BoosterType::FullClip, 2);
  settings.run.enemy_hearts = 2;
  settings.scripted_enemy_actions = std::vector<A>{A::Load, A::Load, A::Load, A::Load};
  StartDuel();
  ASSERT_NE(engine::Camera::main(engine()), nullptr);

  SettleAndClick("ShootButton");
  EXPECT_FALSE(controller().IsinTurnProcess()) << "no bullet yet: the shoot button cannot act";
  // A plain Click is enough, because the refused shot started no turn and the duel is still
  // waiting for the same press.
  Click("LoadButton");
  EXPECT_TRUE(controller().IsinTurnProcess());
  EXPECT_EQ(player().GetBullets(), 1);

  // Between the turn's end and the next wait for a press, an actionable booster counts for
  // nothing.
  engine().RunUntil([this] { return !controller().IsinTurnProcess(); }, 200);
  // Shows that the button itself is able to act, so the refused press below can only be due to the
  // moment.
  ASSERT_TRUE(button("BoosterButton").IsButtonActionable());
  EXPECT_FALSE(Press("BoosterButton"));

  SettleAndClick("BoosterButton");
  EXPECT_EQ(player().GetBullets(), 4);
  EXPECT_EQ(player().GetBoosterUses(), 1);
  SettleAndClick("ShootButton");
  SettleAndClick("ShootButton");
  // The outcome is not set at the moment of the last click; the turn has to play out first, within
  // a bounded number of frames.
  engine().RunUntil([this] { return run().outcome() != FakeRun::Outcome::None; }, 400);
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Won);
  EXPECT_EQ(enemy().GetHearts(), 0);
  EXPECT_EQ(player().GetBullets(), 2);
}

}  // namespace
}  // namespace corvane::testing
