// The tutorial duel played headless through its real buttons, as a new player meets it.

#include <gtest/gtest.h>

#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/info_controller.h"
#include "foundation/managers.h"
#include "foundation/interfaces/loot_horse.h"
#include "foundation/ui/text_box_controller.h"
#include "tests/campaign/campaign_fixture.h"

namespace corvane::testing {
namespace {

using A = EncounterAction;
using S = OnboardingStage;

// Button() finds the scene's objects by these exact strings, so they have to match the names used
// in the duel scene.
constexpr std::array<const char*, 4> kButtons{"ShootButton", "ShieldButton", "LoadButton",
                                              "BoosterButton"};

// One scripted turn. The enemy's action and the stage are both compared after the turn has been
// played, and `stage_after` is where onboarding stands then, not how far it moved.
struct Lesson {
  const char* text;
  const char* button;
  A enemy_action;
  S stage_after;
};

class TutorialTest : public CampaignTest {
 protected:
  // Follows the result of Find() unchecked, so it may be called only while a duel scene with its
  // buttons is loaded.
  EncounterActionButton& Button(const char* name) {
    return *engine().Find(name)->GetComponent<EncounterActionButton>();
  }
  // The buttons a press would act on.
  std::vector<std::string> Actionable() {
    std::vector<std::string> names;
    for (const char* name : kButtons) {
      if (Button(name).IsButtonActionable()) names.push_back(name);
    }
    return names;
  }
  // Answers null while no dialog exists, which lets WaitForDialog() poll it from the moment the
  // scene appears.
  TextBoxController* Dialog() {
    engine::GameObject* object = engine().Find("TutorialDialog");
    return object != nullptr ? object->GetComponent<TextBoxController>() : nullptr;
  }
  // Runs until a lesson's dialog is open and has let go of the input.
  bool WaitForDialog() {
    return engine().RunUntil(
        [this] {
          // An open box is not enough: while the input is locked the lesson is not ready for the
          // press, so all the conditions have to hold in the same frame.
          const TextBoxController* box = Dialog();
          InputController* input = Find<InputController>(engine());
          return box != nullptr && box->is_active && input != nullptr && !input->input_lock;
        },
        2000);
  }
  EncounterEnemy& Enemy() { return *Find<EncounterController>(engine())->enemy; }

  // Onboarding sends the new player into the tutorial duel, as the map has it do.
  void EnterTutorial() {
    onboarding().RunOnboarding();
    engine().RunUntil([this] { return engine().active_scene() == "game_scene"; }, 200);
    // A failed assertion in a helper like this or PlayLesson() leaves only the helper. The test
    // that called it carries on, so the first failure in the output is the one to read.
    ASSERT_EQ(run()->wanted_type, WantedType::TutorialThree);
  }

  // One lesson: its dialog, the only button that acts, the press that closes it and plays the
  // turn, and where the stage stands once the turn is played.
  void PlayLesson(const Lesson& lesson) {
    ASSERT_TRUE(WaitForDialog()) << lesson.text;
    EXPECT_EQ(Dialog()->text_box->text, lesson.text);
    EXPECT_EQ(Actionable(), std::vector<std::string>{lesson.button});
    // This one press closes the dialog and plays the turn. The turn has to finish before the
    // enemy's action and the stage are read, hence the wait that follows.
    ASSERT_TRUE(PressActionButton(Button(lesson.button))) << lesson.button;
    engine().RunUntil([this] { return !Find<EncounterController>(engine())->IsinTurnProcess(); }, 2000);
    EXPECT_EQ(Enemy().GetCurrentAction(), lesson.enemy_action) << lesson.text;
    EXPECT_EQ(onboarding().GetCurrentStage(), lesson.stage_after) << lesson.text;
  }
};

// The four entries are turns 0 to 3. The shield meets the enemy's first shot, a bullet is loaded,
// it is fired while the enemy loads, and the booster is used while the enemy shoots.
const std::array<Lesson, 4> kLessons{{
    {"No time to explain! Block!", "ShieldButton", A::Shoot, S::Load},
    {"Nice! Now load a bullet into your gun!", "LoadButton", A::Load, S::Shoot},
    {"SHOOT!", "ShootButton", A::Load, S::Booster},
    {"Bullseye! Now use your Booster!", "BoosterButton", A::Shoot, S::CollectingWhistleLootMode},
}};

TEST_F(TutorialTest, ANewPlayerLearnsOneButtonPerTurnAndWins) {
  Start(false);
  EnterTutorial();
  for (const Lesson& lesson : kLessons) PlayLesson(lesson);
  EXPECT_EQ(Enemy().GetHearts(), 1) << "the shot of turn 2 hit";
  EXPECT_EQ(player().GetHearts(), 2) << "the enemy's shot of turn 3 hit";
  // One bullet loaded in turn 1 was spent in turn 2, so all three come from the booster of turn 3.
  EXPECT_EQ(player().GetBullets(), 3) << "the full clip";

  // From turn 4 the duel is an ordinary one with all four buttons.
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(Actionable().size(), 4u) << "every button, the booster with two uses left";
  // The limit of 20 turns makes a duel that never ends fail at the assertion below and not hang
  // the test.
  for (int turn = 0; turn < 20 && !Find<EncounterController>(engine())->IsEncounterEnded(); ++turn) {
    const char* press = player().GetBullets() > 0 ? "ShootButton" : "LoadButton";
    // If the chosen button does not take the press, the shield is tried so that the turn still
    // goes by.
    if (!PressActionButton(Button(press))) PressActionButton(Button("ShieldButton"));
    // The result is ignored on purpose: after the deciding turn no further press comes, and the
    // loop's condition ends it.
    WaitForPress();
  }
  ASSERT_TRUE(Find<EncounterController>(engine())->IsEncounterEnded());
  // The end of the encounter alone would also fit a lost duel. The enemy's 0 hearts show that it
  // was won.
  ASSERT_EQ(Enemy().GetHearts(), 0);
  SecondsToNextLoad();
  EXPECT_EQ(LastScene(), "map");
  EXPECT_TRUE(wanteds().IsWantedComplete(WantedType::TutorialThree));
  EXPECT_EQ(onboarding().GetCurrentStage(), S::CollectingWhistleLootMode);
  RunFrames(5);
  EXPECT_EQ(engine().active_scene(), "map") << "a finished tutorial sends no one back";
}

TEST_F(TutorialTest, QuittingMidwayResumesAtTheStageReached) {
  Start(false);
  EnterTutorial();
  PlayLesson(kLessons[0]);
  PlayLesson(kLessons[1]);
  ASSERT_EQ(onboarding().GetCurrentStage(), S::Shoot);

  Restart();
  Start(false);
  // Checked before the duel is entered again, so the stage can only have come from what the
  // earlier session stored.
  EXPECT_EQ(onboarding().GetCurrentStage(), S::Shoot);
  EnterTutorial();
  // The passed lessons play again and leave the stage where it was.
  PlayLesson({kLessons[0].text, kLessons[0].button, A::Shoot, S::Shoot});
  // The table's own row expects the same stage here, but the first lesson's row expects S::Load.
  // Both are written out to show that the replay never sets the stage back from Shoot.
  PlayLesson({kLessons[1].text, kLessons[1].button, A::Load, S::Shoot});
  PlayLesson(kLessons[2]);
  EXPECT_EQ(onboarding().GetCurrentStage(), S::Booster);
}

TEST_F(TutorialTest, ALessonWithoutItsButtonsEndsWithAnErrorInsteadOfWaiting) {
  Start(false);
  EnterTutorial();
  ASSERT_TRUE(WaitForDialog());
  // Pressed directly, without PlayLesson(), as only the way to the second lesson is needed.
  PressActionButton(Button("ShieldButton"));
  engine().RunUntil([this] { return !Find<EncounterController>(engine())->IsinTurnProcess(); }, 2000);
  // The load lesson has begun; its buttons go while it waits.
  LogCapture log;
  // Removes the object that holds the action buttons while the lesson depends on them. The lesson
  // must give up with an error, or the duel would wait on it for good.
  engine().Destroy(*engine().Find(EncounterButtonControllerInterface::kObjectName));
  ASSERT_TRUE(engine().RunUntil(
      [&log] { return log.Contains(engine::LogLevel::Error, "found no action buttons"); }, 100));
  // Time for the ended lesson to take its dialog away, which the last check relies on.
  RunFrames(40);
  EXPECT_TRUE(Find<EncounterController>(engine())->IsWaitingForPress()) << "the duel goes on";
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(CampaignTest, ADuelOfAnotherWantedDuringOnboardingShowsEveryButton) {
  Start(false);
  // The stage is set before the run starts, so the duel begins with onboarding still unfinished.
  // Only the wanted differs from a lesson's.
  onboarding().SetStage(S::CollectingWhistleLootMode);
  StartRun(WantedType::VivorIvu);
  ASSERT_TRUE(WaitForPress());
  for (const char* name : kButtons) {
    EXPECT_FALSE(engine().Find(name)->GetComponent<EncounterActionButton>()->IsHidden()) << name;
  }
  // Plays one whole turn, since a turn lesson could also show up after the first press.
  PressActionButton(*engine().Find("LoadButton")->GetComponent<EncounterActionButton>());
  ASSERT_TRUE(WaitForPress());
  EXPECT_EQ(engine().Find("TutorialDialog"), nullptr) << "no turn lesson";
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

TEST_F(TutorialTest, TheTraitLessonOpensTheInfoPanelInTheFirstDuelOfBanjoOne) {
  Start(false);
  // This lesson needs both the stage and the wanted: ShowTrait has to be set before the duel of
  // BanjoOne begins.
  onboarding().SetStage(S::ShowTrait);
  StartRun(WantedType::BanjoOne);
  engine().RunUntil([this] { return engine().Find("TutorialDialog") != nullptr; }, 400);
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(Dialog()->text_box->text, "Use this to see your enemy's dueling style!");
  EXPECT_TRUE(Actionable().empty()) << "the action buttons wait behind the lesson";
  auto& info = *Find<InfoController>(engine());
  ASSERT_TRUE(info.GetTraitButton()->button_enabled);
  info.GetTraitButton()->OnClickWrapper();
  RunFrames(1);
  EXPECT_TRUE(info.is_open()) << "the press that closes the dialog opens the panel";
  // The stage moves on some frames after the press, so it is waited for. Only then must the
  // buttons checked below be unlocked.
  EXPECT_TRUE(engine().RunUntil([this] { return onboarding().GetCurrentStage() == S::Done; }, 40));
  for (const char* name : {"ShieldButton", "LoadButton", "BoosterButton"}) {
    EXPECT_FALSE(Button(name).IsLocked()) << name;
  }
}

TEST_F(CampaignTest, TheWhistleLessonMovesOnAtATapAndStartsTheWhistlesAfresh) {
  // Counts how often the whistle data is cleared and always reports 3 uses, so the lesson can run
  // without the real loot horse.
  class Whistles : public engine::Component, public LootHorseControllerInterface {
   public:
    int resets = 0;
    int GetUses() const override { return 3; }
    void RemoveData() override { ++resets; }
  };
  Start(false);
  onboarding().SetStage(S::CollectingWhistleLootMode);
  auto& whistles = CreateManager<Whistles>(engine());
  engine::GameObject& host = engine().CreateObject("LootScene");
  // A bare component that only owns the routine, so the lesson runs without loading the loot
  // scene.
  auto& scene = host.AddComponent<engine::Component>();
  const engine::RoutineHandle lesson =
      scene.StartRoutine(onboarding().LootModeAfterGettingTheWhistleDialog());
  RunFrames(20);
  engine::GameObject* dialog = engine().Find("TutorialDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetComponent<TextBoxController>()->text_box->text,
            "Tada! Use this WHISTLE to call me to pick up loot any time.");
  dialog->GetComponent<TextBoxController>()->all_screen_button->OnClickWrapper();
  // The stage and the reset are read only after the routine has ended. The count of exactly 1 also
  // rules out a second reset.
  engine().RunUntil([&lesson] { return !lesson.IsRunning(); }, 100);
  EXPECT_EQ(onboarding().GetCurrentStage(), S::ShowTrait);
  EXPECT_EQ(whistles.resets, 1);
}

}  // namespace
}  // namespace corvane::testing
