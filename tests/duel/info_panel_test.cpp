/*
 * Checks the duel's info panel from the outside: a test builds an enemy bundle, starts a duel,
 * presses the panel's buttons through their click wrappers and reads back sliders, open state and
 * run outcome. The fixture's helpers look objects up in the running engine, so a duel has to be
 * started before the panel or its provider is fetched. The provider's lookup tables and its
 * content loading are also tested directly, with no duel running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/screen/info_controller.h"
#include "duel/screen/info_provider.h"
#include "duel/screen/trait_info_controller.h"
#include "engine/content.h"
#include "foundation/interfaces/onboarding.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/enum_text.h"
#include "tests/duel/duel_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using B = EnemyBehaviorName;
using T = EnemyType;

// Onboarding whose first chapter is still running.
class UnfinishedOnboarding : public ScriptedOnboarding {
 public:
  // The base gets an empty script, and the flag alone separates the two cases the tutorial test
  // runs: trait hidden or trait allowed.
  explicit UnfinishedOnboarding(bool trait_allowed)
      : ScriptedOnboarding({}), trait_allowed_(trait_allowed) {}
  bool IsOnboardingChapterDone() const override { return false; }
  bool ShouldShowTrait() const override { return trait_allowed_; }

 private:
  bool trait_allowed_;
};

class InfoPanelTest : public DuelTest {
 protected:
  // Dereferences the search result at once, so call it only after a scene with the panel has been
  // loaded. Fetch it again after a restart rather than keeping the reference.
  InfoController& info() { return *Find<InfoController>(engine()); }
  InfoProvider& provider() {
    return *engine().Find("InfoProvider")->GetComponent<InfoProvider>();
  }
  // Only the first enemy carries the type and behaviour under test; the boss merely completes the
  // bundle. The bundle must be set before StartDuel, which starts the duel from these settings.
  void StartAgainst(T type, B behaviour) {
    settings.run.bundle = TestBundle({TestEnemy("first", type, behaviour)}, TestEnemy("boss"));
    StartDuel();
  }
  bool Shown(const engine::Ref<TraitInfoController>& slider) {
    return slider->game_object().active_self();
  }
  // Calls the button's handler directly, so a click can be sent even while the panel is closed.
  // The tests use this to prove that a button without a listener does nothing.
  void Click(const engine::Ref<CustomButton>& button) { button->OnClickWrapper(); }
};

TEST_F(InfoPanelTest, TheSlidersShowTheEnemysTraitAndSpecial) {
  struct Case {
    T type;
    B behaviour;
    const char* trait_name;
    bool special_shown;
    const char* special_name;
  };
  // Three outcomes are covered for the special slider: hidden (Worm), shown but blank (Pinata,
  // Merchant), and shown with a name. Balanced and Chicken each appear with two types, which shows
  // that the trait follows the behaviour and not the type.
  const std::vector<Case> cases{
      {T::Worm, B::Balanced, "Wild Card", false, ""},
      {T::Pinata, B::Loader, "Bullet Hoarder", true, ""},
      {T::Merchant, B::Chicken, "Chicken", true, ""},
      {T::ChainBoss, B::Aggressive, "Trigger Happy", true, "Banjo's Chain"},
      {T::LoadExtraTwoBullets, B::Balanced, "Wild Card", true, "Triple Bullet"},
      {T::Healing, B::Chicken, "Chicken", true, "Healing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumText(c.type)) + " " + std::string(EnumText(c.behaviour)));
    // Each case gets a fresh start, so the frame delta and both managers are set up again here
    // before the duel begins.
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    StartAgainst(c.type, c.behaviour);
    ASSERT_TRUE(info().activated());
    EXPECT_TRUE(info().holder->active_self());
    TraitInfoController& trait = *info().trait_slider;
    EXPECT_TRUE(Shown(info().trait_slider));
    EXPECT_EQ(trait.name->text, c.trait_name);
    EXPECT_EQ(trait.description->text, InfoProvider::GetTraitText(c.behaviour));
    EXPECT_EQ(trait.icon->sprite, provider().GetTraitSprite(c.behaviour));
    EXPECT_EQ(trait.slider->color, provider().GetTraitColor(c.behaviour));
    EXPECT_EQ(info().special_slider->game_object().active_self(), c.special_shown);
    if (c.special_shown) {
      TraitInfoController& special = *info().special_slider;
      EXPECT_EQ(special.name->text, c.special_name);
      // Icon and name must be empty together: "Healing" needs a sprite, while Pinata's empty name
      // needs an empty one.
      EXPECT_EQ(special.icon->sprite.empty(), std::string(c.special_name).empty());
      if (std::string(c.special_name).empty()) {
        EXPECT_EQ(special.slider->color, engine::Color{});
        EXPECT_EQ(special.description->text, "");
      }
    }
  }
}

TEST_F(InfoPanelTest, TheProviderTablesAndTheContentFile) {
  EXPECT_EQ(InfoProvider::GetTraitText(B::Loader),
            "They just love bullets! \r\n<color=#FFD412>More likely to LOAD");
  EXPECT_EQ(InfoProvider::GetSpecialText(T::ScripedRobots),
            "Aww... This Outlaw is honest. \r\nTells you their next move");
  EXPECT_EQ(InfoProvider::GetSpecialName(T::Robots), "Double Bullet");
  // Nothing is loaded into this provider, so the checks below see its built-in defaults. Robots
  // and LoadExtraTwoBullets share a sprite although their names differ, "Double Bullet" against
  // "Triple Bullet".
  InfoProvider defaults;
  EXPECT_EQ(defaults.GetSpecialSprite(T::Robots), defaults.GetSpecialSprite(T::LoadExtraTwoBullets));
  EXPECT_EQ(defaults.GetSpecialColor(T::Robots), defaults.double_reload_color);
  EXPECT_EQ(defaults.GetTraitSprite(B::Revenge), "");
  EXPECT_EQ(defaults.GetTraitColor(B::None), engine::Color{});

  InfoProvider read;
  // The file names just one sprite and one colour. Those two are replaced, while an entry it
  // leaves out, such as chicken, keeps its default.
  read.Load(engine::ParseContent(R"({"sprites": {"heal": "my_heal"},
                                     "colors": {"heal_color": "#FF0000"}})",
                                 "info_panel.json"));
  EXPECT_EQ(read.GetSpecialSprite(T::Healing), "my_heal");
  // FF is 255 of 255, so red reads as 1, and a colour written without alpha digits comes out with
  // alpha 1.
  EXPECT_EQ(read.GetSpecialColor(T::Healing), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(read.GetTraitSprite(B::Chicken), defaults.chicken);
  try {
    read.Load(engine::ParseContent(R"({"colors": {"aura_color": "blue"}})", "info_panel.json"));
    ADD_FAILURE() << "a bad colour was accepted";
  } catch (const engine::ContentError& error) {
    // The error has to name both the file and the offending key, so that a bad entry can be found
    // from the message alone.
    EXPECT_NE(std::string(error.what()).find("info_panel.json"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("aura_color"), std::string::npos);
  }
  // A behaviour that drives no enemy: empty texts, no icon, a white slider.
  engine::GameObject& object = engine().CreateObject("Slider");
  auto& slider = object.AddComponent<TraitInfoController>();
  slider.icon = &object.AddComponent<engine::SpriteRenderer>();
  slider.slider = &engine().CreateObject("Bar", &object).AddComponent<engine::SpriteRenderer>();
  slider.name = &object.AddComponent<engine::UIText>();
  slider.description = &engine().CreateObject("Text", &object).AddComponent<engine::UIText>();
  slider.info_provider = &object.AddComponent<InfoProvider>();
  // Chicken is set first to fill the fields. Without it, the empty results after Mimic could
  // simply be values that were never written.
  slider.SetInfoTrait(B::Chicken);
  slider.SetInfoTrait(B::Mimic);
  EXPECT_EQ(slider.name->text, "");
  EXPECT_EQ(slider.description->text, "");
  EXPECT_EQ(slider.icon->sprite, "");
  EXPECT_EQ(slider.slider->color, engine::Color{});
  // The shipped file reads.
  InfoProvider shipped;
  // There is no expectation here: the test fails if Load throws, so a malformed entry in the
  // shipped file is caught.
  shipped.Load(engine::LoadContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/info_panel.json"));
}

TEST_F(InfoPanelTest, OpeningAndClosingMoveTheListenersBetweenTheButtons) {
  StartAgainst(T::Worm, B::Balanced);
  InfoController& panel = info();
  ASSERT_FALSE(panel.is_open());
  Click(panel.close_btn);  // closed: the close button does nothing
  EXPECT_FALSE(panel.is_open());

  Click(panel.trait_btn);
  EXPECT_TRUE(panel.is_open());
  EXPECT_TRUE(panel.panel->active_self());
  Click(panel.trait_btn);  // no second opening while open
  Click(panel.close_btn);
  Click(panel.close_btn);
  RunFrames(1);
  // One frame into the close, this click must be ignored. Had it reopened the panel, the panel
  // would still be open after the two further frames.
  Click(panel.trait_btn);  // the close is still playing
  EXPECT_TRUE(panel.is_open());
  RunFrames(2);  // 0.3 s after the close
  EXPECT_FALSE(panel.is_open());
  EXPECT_FALSE(panel.panel->active_self());
  // Once the close has finished, the trait button must listen again, so the panel can be opened
  // repeatedly within one duel.
  Click(panel.trait_btn);
  EXPECT_TRUE(panel.is_open());
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
}

TEST_F(InfoPanelTest, OnePressOnLeaveGivesUpTheDuelOnce) {
  StartAgainst(T::Worm, B::Balanced);
  InfoController& panel = info();
  Click(panel.leave_btn);  // closed: not listening
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
  Click(panel.trait_btn);
  Click(panel.leave_btn);
  // Giving up ends the run as lost, once.
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::Lost);
  EXPECT_EQ(run().encounter_ends(), 1);
  EXPECT_TRUE(controller().IsEncounterEnded());
  Click(panel.leave_btn);
  Click(panel.close_btn);  // the close lost its listener with the leave
  // Five frames are more than the three a close takes in the test above, so a panel that is still
  // open proves the close never started.
  RunFrames(5);
  EXPECT_EQ(run().encounter_ends(), 1);
  EXPECT_TRUE(panel.is_open());
  // With the encounter ended, a further turn must be refused.
  EXPECT_FALSE(PlayTurn(A::Load));
}

TEST_F(InfoPanelTest, LeaveIsRefusedDuringATurn) {
  StartAgainst(T::Worm, B::Balanced);
  InfoController& panel = info();
  Click(panel.trait_btn);
  ASSERT_TRUE(PressActionButton(ButtonFor(A::Load)));
  // Guards the premise: if the turn had already finished, the leave click below would test
  // nothing.
  ASSERT_TRUE(controller().IsinTurnProcess());
  Click(panel.leave_btn);
  EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
  WaitForPress();
  // Checked after the turn has played out, so a leave refused in mid-turn must not be remembered
  // and carried out later.
  EXPECT_FALSE(controller().IsEncounterEnded());
}

TEST_F(InfoPanelTest, TheFirstTutorialChapterHidesThePanelUnlessTheTraitMayShow) {
  for (const bool trait_allowed : {false, true}) {
    SCOPED_TRACE(trait_allowed);
    Restart();
    backend().set_frame_delta(0.1);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<StatTracker>(engine());
    engine::GameObject& onboarding =
        engine().CreateObject(std::string(OnboardingControllerInterface::kObjectName));
    onboarding.AddComponent<UnfinishedOnboarding>(trait_allowed);
    // The onboarding object is made before the duel scene exists and has to survive the scene
    // load, or the panel would start without it.
    engine().DontDestroyOnLoad(onboarding);
    StartAgainst(T::Worm, B::Balanced);
    InfoController& panel = info();
    EXPECT_EQ(panel.activated(), trait_allowed);
    EXPECT_EQ(panel.holder->active_self(), trait_allowed);
    EXPECT_FALSE(panel.should_allow_leave);
    Click(panel.trait_btn);
    EXPECT_EQ(panel.is_open(), trait_allowed);
    // In the second pass the panel is open, so the unchanged outcome shows that leaving is barred
    // by the tutorial and not just by a closed panel.
    Click(panel.leave_btn);
    EXPECT_EQ(run().outcome(), FakeRun::Outcome::None);
  }
}

TEST_F(InfoPanelTest, OnlineThePanelShowsTheOpponentsNameAndTheOnlineLeavePicture) {
  // A scene whose controller object carries the plain controller and an online one (whose
  // waking decides nothing): with the online wanted the plain one gives way.
  struct OnlineController : EncounterController {
    void InitClassType() override {}
  };
  settings.run.wanted = "Multiplayer";
  // Both controllers sit on one object, with the plain one added first and returned. The scene
  // therefore starts with the two competing, and the check on IsMultiplayer below confirms that
  // the online one won.
  settings.make_controller = [](engine::GameObject& object) -> EncounterController& {
    EncounterController& first = object.AddComponent<EncounterController>();
    object.AddComponent<OnlineController>();
    return first;
  };
  // The scene is registered and loaded by hand here instead of through StartDuel, and only after
  // the settings are filled in.
  RegisterDuelScene(engine(), settings);
  engine().LoadSceneNow(kGameScene);
  RunFrames(2);
  ASSERT_TRUE(EncounterController::IsMultiplayer(engine()));
  InfoController& panel = info();
  panel.ActivateInfo();
  EXPECT_TRUE(panel.multiplayer_name->active_self());
  EXPECT_EQ(panel.exit_renderer->sprite, panel.multiplayer_leave_sprite);
  // Online, the name replaces the enemy details: neither slider may show, even after ActivateInfo
  // has run.
  EXPECT_FALSE(panel.trait_slider->game_object().active_self());
  EXPECT_FALSE(panel.special_slider->game_object().active_self());
}

}  // namespace
}  // namespace corvane::testing
