/*
 * Checks what enemies say in a duel and how the speech bubble shows it. One group of tests covers
 * the choice of a line: the two actions and the chapter form a key, and a key without lines falls
 * back to the chapter's defaults. A second group steps a bubble through small fixed frames to
 * check its wait, typing, colour tags and interruptions. The last group loads the shipped line and
 * enemy files to see that the chapters with duels have their lines, and feeds broken content to
 * the parser to see which field it blames.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "duel/enemy/action_speach_bubble.h"
#include "duel/enemy/enemy_interaction_text.h"
#include "duel/enemy/enemy_lines_content.h"
#include "duel/enemy/sabar_speach_bubble.h"
#include "duel/enemy/text_list.h"
#include "tests/duel/run_doubles.h"
#include "engine/content.h"
#include "engine/log.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/managers.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

// The map's poster speaker is the duel's bubble under another name.
static_assert(std::is_base_of_v<corvane::ActionSpeachBubble, corvane::SabarSpeachBubble>);

using A = EncounterAction;

class VoiceTest : public HeadlessTest {
 protected:
  // Frames of 0.01 seconds are finer than the 0.03 second letter delay, so tests can stop in the
  // middle of typing.
  VoiceTest() { backend().set_frame_delta(0.01); }

  // A line holder with one line under each key.
  EnemyInteractionText& MakeLines(const std::map<std::string, std::string>& lines) {
    // The key is the child's name and the line sits in its TextList. A single line per key makes
    // the chosen sentence predictable. The holder's component is added once the children exist,
    // and a frame runs before anyone asks it for a line.
    engine::GameObject& holder = engine().CreateObject("EnemyInteractionText");
    for (const auto& [key, line] : lines) {
      engine().CreateObject(key, &holder).AddComponent<TextList>().texts = {line};
    }
    auto& text = holder.AddComponent<EnemyInteractionText>();
    RunFrames(1);
    return text;
  }

  // Call this before MakeLines; the tests that skip it get the chapter suffix "_banjo".
  void StartRun(const std::string& chapter) {
    FakeRun::Settings run;
    run.chapter = chapter;
    CreateManager<FakeRun>(engine(), run);
  }

  // Red highlight and white text are what the expected tags #FF0000 and #FFFFFF come from. The box
  // and trait colours differ from each other and from black, so a test can tell which state the
  // box is in.
  ActionSpeachBubble& MakeBubble() {
    engine::GameObject& object = engine().CreateObject("ActionSpeachBubble");
    auto& bubble = object.AddComponent<ActionSpeachBubble>();
    object.AddComponent<engine::Animator>();
    bubble.bubble_animator = object.GetComponent<engine::Animator>();
    bubble.textdisplay = &engine().CreateObject("Text", &object).AddComponent<engine::UIText>();
    bubble.box_render =
        &engine().CreateObject("Box", &object).AddComponent<engine::SpriteRenderer>();
    bubble.text_highlight = {1, 0, 0, 1};
    bubble.text_color = {1, 1, 1, 1};
    bubble.box_color = {0.9f, 0.8f, 0.7f, 1};
    bubble.trait_color = {0, 0, 1, 1};
    bubble.text_delay = 0.03f;
    RunFrames(1);
    return bubble;
  }

  static const std::string& Shown(const ActionSpeachBubble& bubble) {
    return bubble.textdisplay->text;
  }
  static int State(const ActionSpeachBubble& bubble) {
    return bubble.bubble_animator->GetInteger(ActionSpeachBubble::kStateParameter);
  }
  // Adding 0.5 rounds to the nearest frame; otherwise a quotient such as 6.9999 would be cut to 6
  // frames instead of 7.
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / 0.01 + 0.5)); }
};

TEST_F(VoiceTest, TheTurnKeyJoinsTheActionsAndTheChapter) {
  EnemyInteractionText& lines = MakeLines({});
  EXPECT_EQ(lines.chapter_name, "_banjo");
  struct Key {
    A enemy;
    A player;
    const char* key;
  };
  // The enemy's part comes first. A player's booster, or no action, reads Booster. Against a plain
  // player action, an enemy's HealandShield, BoosterDeflect or None reads Special, yet against
  // Booster the enemy's HealandShield, DoubleDamage and None keep their own names.
  const Key keys[] = {
      {A::Shoot, A::Shield, "Shoot_Shield_banjo"},
      {A::Load, A::Load, "Load_Load_banjo"},
      {A::HealandShield, A::BoosterQuickDraw, "HealandShield_Booster_banjo"},
      {A::HealandShield, A::Load, "Special_Load_banjo"},
      {A::BoosterDeflect, A::Shield, "Special_Shield_banjo"},
      {A::None, A::Shoot, "Special_Shoot_banjo"},  // the chain lock
      {A::Shoot, A::None, "Shoot_Booster_banjo"},
      {A::DoubleDamage, A::BoosterMedKit, "DoubleDamage_Booster_banjo"},
      {A::None, A::None, "None_Booster_banjo"},
  };
  for (const Key& key : keys) {
    EXPECT_EQ(lines.SentenceKey(key.enemy, key.player), key.key);
  }
}

TEST_F(VoiceTest, TheChapterComesFromTheRun) {
  // The run's name is lower-cased and given a leading underscore, so Robots becomes "_robots".
  StartRun("Robots");
  EnemyInteractionText& lines = MakeLines({});
  EXPECT_EQ(lines.chapter_name, "_robots");
  EXPECT_EQ(lines.SentenceKey(A::Shield, A::Shoot), "Shield_Shoot_robots");
  EXPECT_EQ(EnemyInteractionText::ChapterSuffix("Tutorial"), "_tutorial");
}

TEST_F(VoiceTest, AKeyWithoutLinesFallsBackToTheChaptersDefaults) {
  // Turn keys fall back to Load_Load and end-of-duel keys to Player_Win, both within the same
  // chapter. The robots entry is there to show that another chapter's line is not borrowed.
  EnemyInteractionText& lines = MakeLines({{"Load_Load_banjo", "turn fallback"},
                                           {"Shoot_Shield_banjo", "blocked"},
                                           {"Player_Win_banjo", "you win"},
                                           {"Load_Load_robots", "other chapter"}});
  EXPECT_EQ(lines.GetSentence(A::Shoot, A::Shield), "blocked");
  EXPECT_EQ(lines.GetSentence(A::HealandShield, A::BoosterQuickDraw), "turn fallback");
  EXPECT_EQ(lines.GetSentence(A::None, A::Load), "turn fallback");
  EXPECT_EQ(lines.GetWinLoseSentence(true), "you win");
  EXPECT_EQ(lines.GetWinLoseSentence(false), "you win");
}

TEST_F(VoiceTest, AChapterWithoutItsDefaultsSaysNothingAndLogsTheKeys) {
  StartRun("Aliens");
  EnemyInteractionText& lines = MakeLines({{"Load_Load_banjo", "wrong chapter"}});
  // Capturing starts before the lookup so that the error it logs is caught. Both Shoot_Load_aliens
  // and its default are absent, so the sentence is empty and the log names the default key.
  LogCapture log;
  EXPECT_EQ(lines.GetSentence(A::Shoot, A::Load), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Load_Load_aliens"));
}

TEST_F(VoiceTest, TheMarksBecomeColourTagsAndAreNeverShown) {
  ActionSpeachBubble& bubble = MakeBubble();
  // An opening bracket switches to the highlight colour, a closing one back to the text colour,
  // and a star to black. None of the marks survives in the result.
  EXPECT_EQ(bubble.ColorPrintAll("a[b]c"), "a<color=#FF0000>b<color=#FFFFFF>c");
  EXPECT_EQ(bubble.ColorPrintAll("*no"), "<color=#000000>no");
  // The accented letter is two bytes in UTF-8, and they must come through together and unchanged.
  EXPECT_EQ(bubble.ColorPrintAll("caf\xC3\xA9!"), "caf\xC3\xA9!");

  bubble.PlayActionText("a[b]c", true, 0.1f, 2.0f);
  RunSeconds(0.5);
  EXPECT_EQ(Shown(bubble), "a<color=#FF0000>b<color=#FFFFFF>c");
  // The tags remain in the raw text, while the plain text holds just the letters a player reads.
  EXPECT_EQ(bubble.textdisplay->PlainText(), "abc");
}

TEST_F(VoiceTest, ATextOpensTheBubbleAfterItsWaitAndIsTypedLetterByLetter) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.textdisplay->text = "old";
  bubble.PlayActionText("Howdy", true, 0.1f, 2.0f);
  EXPECT_EQ(bubble.text_time_on_screen, 2.0f);
  // The box turns black at once and gets its own colour when the bubble opens.
  EXPECT_EQ(bubble.box_render->color, (engine::Color{0, 0, 0, 1}));
  // Half way through the 0.1 second wait the bubble is still closed and the old text untouched.
  RunSeconds(0.05);
  EXPECT_EQ(State(bubble), 0);
  EXPECT_EQ(Shown(bubble), "old");

  // Now 0.12 seconds in, typing has had about 0.02 seconds, enough for a beginning but not for
  // five letters 0.03 seconds apart.
  RunSeconds(0.07);
  EXPECT_EQ(State(bubble), 1);
  EXPECT_EQ(bubble.box_render->color, bubble.box_color);
  EXPECT_GT(Shown(bubble).size(), 0u);
  EXPECT_LT(Shown(bubble).size(), 5u);
  EXPECT_TRUE(bubble.IsTyping());

  // Five letters take about 0.15 seconds after the wait, so at 0.42 seconds the word is complete.
  RunSeconds(0.3);
  EXPECT_EQ(Shown(bubble), "Howdy");
  EXPECT_FALSE(bubble.IsTyping());
  RunSeconds(3.0);  // the time on screen never closes it
  EXPECT_EQ(State(bubble), 1);
}

TEST_F(VoiceTest, ANewTextStopsTheOneBeingTypedAtOnce) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.PlayActionText("The first line is a long one", true, 0.1f, 2.0f);
  // After the wait, 0.15 seconds of typing give roughly five letters, well short of the 20 checked
  // below.
  RunSeconds(0.25);
  const std::string cut = Shown(bubble);
  ASSERT_FALSE(cut.empty());
  ASSERT_LT(cut.size(), 20u);

  bubble.PlayActionText("Second", true, 0.1f, 2.0f);
  EXPECT_EQ(State(bubble), 0);
  // Still inside the second text's own 0.1 second wait, so the cut-off first line remains visible
  // and any growth would come from the first routine still running.
  RunSeconds(0.08);
  EXPECT_EQ(Shown(bubble), cut);  // the first stopped growing
  RunSeconds(0.5);
  EXPECT_EQ(Shown(bubble), "Second");
  EXPECT_EQ(State(bubble), 1);
}

TEST_F(VoiceTest, AnEmptyTextOpensTheBubbleAndEndsAtOnce) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.textdisplay->text = "old";
  bubble.PlayActionText("", true, 0.1f, 2.0f);
  // Opening clears the old text even though there is nothing to type.
  RunSeconds(0.12);
  EXPECT_EQ(State(bubble), 1);
  EXPECT_EQ(Shown(bubble), "");
  EXPECT_FALSE(bubble.IsTyping());
}

TEST_F(VoiceTest, TypingGoesOnWhileTheGameIsPaused) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.PlayActionText("Paused but talking", true, 0.0f, 2.0f);
  RunSeconds(0.05);
  ASSERT_EQ(State(bubble), 1);
  // The clock is stopped only after the bubble has opened, so this tests the typing alone.
  // Eighteen letters at 0.03 seconds need about 0.54 seconds, which fits into the second that
  // follows if typing ignores the time scale.
  engine().time().set_time_scale(0);
  RunSeconds(1.0);
  EXPECT_EQ(Shown(bubble), "Paused but talking");
}

TEST_F(VoiceTest, ATraitIsShownAtOnceAndTheDelayComesBackAfterward) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.ReadTrait("Trigger happy", 0.1f, 1.0f);
  EXPECT_EQ(bubble.box_render->color, bubble.trait_color);
  // The trait is shown whole because the letter delay is zero while it runs; the former 0.03 has
  // to be put back afterwards or later texts would not be typed.
  EXPECT_EQ(bubble.text_delay, 0.0f);
  RunSeconds(0.12);
  EXPECT_EQ(Shown(bubble), "Trigger happy");
  EXPECT_EQ(bubble.text_delay, 0.03f);

  // A text that interrupts the trait is shown at once too, and puts the delay back.
  bubble.ReadTrait("Trait", 0.1f, 1.0f);
  // The interruption comes while the delay is still zero. The value to restore must remain 0.03
  // and not be overwritten by that zero. Ten letters shown 0.02 seconds after the wait prove that
  // they were not typed one by one.
  bubble.PlayActionText("Right away", true, 0.1f, 2.0f);
  RunSeconds(0.12);
  EXPECT_EQ(Shown(bubble), "Right away");
  EXPECT_EQ(bubble.text_delay, 0.03f);
}

TEST_F(VoiceTest, TheShortFormHonoursIgnoreAndRandomTextPicksFromTheList) {
  ActionSpeachBubble& bubble = MakeBubble();
  bubble.ignore = true;
  // With ignore set, the call leaves even the stored text empty, so nothing can start later.
  bubble.PlayActionText("ignored", true);
  RunSeconds(0.5);
  EXPECT_EQ(bubble.action_text, "");
  EXPECT_EQ(State(bubble), 0);

  bubble.ignore = false;
  bubble.randomtext = {"one", "two"};
  const std::set<std::string> allowed{"one", "two"};
  // Passing false drops the given text and picks one from randomtext. The pick is read once from
  // the stored text and again from the display, since either entry is allowed.
  bubble.PlayActionText("not this", false);
  EXPECT_TRUE(allowed.contains(bubble.action_text)) << bubble.action_text;
  RunSeconds(0.5);
  EXPECT_TRUE(allowed.contains(Shown(bubble))) << Shown(bubble);

  bubble.PlayActionText("a long text to stop", true);
  RunSeconds(0.15);
  // Stopped in mid-typing; the half second that follows shows that no letter is added after the
  // clearing.
  bubble.StopPrintingAndClear();
  RunSeconds(0.5);
  EXPECT_EQ(Shown(bubble), "");
  bubble.CloseTextBubble();
  EXPECT_EQ(State(bubble), 0);
  // SwapText opens the bubble and sets the whole coloured text within the call, so no frame has to
  // run before the checks.
  bubble.SwapText("[all] at once");
  EXPECT_EQ(State(bubble), 1);
  EXPECT_EQ(Shown(bubble), "<color=#FF0000>all<color=#FFFFFF> at once");
}

// The chapter a wanted's duels are played in.
std::string ChapterOfWanted(const std::string& wanted) {
  // No prefix here begins another, so their order does not matter. An unknown name gives an empty
  // chapter, which the content test reports, so a wanted with a new prefix needs an entry here.
  const std::vector<std::pair<std::string, std::string>> prefixes{
      {"Tutorial", "tutorial"}, {"Banjo", "banjo"},   {"VivorIvu", "banjo"},
      {"Alien", "aliens"},      {"Robot", "robots"},  {"SunGardian", "beasts"},
      {"TheSun", "beasts"},
  };
  for (const auto& [prefix, chapter] : prefixes) {
    if (wanted.starts_with(prefix)) return chapter;
  }
  return "";
}

TEST(EnemyLinesContentTest, TheLinesCoverEveryChapterWithDuels) {
  const std::string folder = CORVANE_TEST_ASSETS_DIR;
  const EnemyLinesContent lines = LoadEnemyLinesContent(folder + "/enemy_lines.json");
  // The file gives the letter delay in milliseconds, so 30 becomes 0.03 seconds.
  EXPECT_FLOAT_EQ(lines.bubble.text_delay, 0.03f);
  EXPECT_FLOAT_EQ(lines.bubble.time_before_appear, 0.1f);
  EXPECT_FLOAT_EQ(lines.bubble.text_time_on_screen, 0.5f);

  const EnemyContent enemies = LoadEnemyContent(folder + "/" + EnemyContent::kFileName);
  const std::set<std::string> chapters(lines.chapters.begin(), lines.chapters.end());
  // These end in an underscore so that the chapter can be appended: Load_Load_ and banjo give
  // Load_Load_banjo.
  const char* required[] = {"Load_Load_", "Player_Win_", "Player_Lose_", "Shoot_Shield_",
                            "Special_Load_", "Special_Shoot_", "Special_Shield_",
                            "Shoot_Booster_"};
  for (const auto& [wanted, bundle] : enemies.bundles) {
    if (bundle.wanted == "Multiplayer") continue;  // online enemies never speak
    const std::string chapter = ChapterOfWanted(bundle.wanted);
    ASSERT_FALSE(chapter.empty()) << bundle.wanted;
    EXPECT_TRUE(chapters.contains(chapter)) << bundle.wanted;
    for (const char* key : required) {
      const auto found = lines.lines.find(key + chapter);
      // Stops the test before the end iterator would be dereferenced on the next line.
      ASSERT_NE(found, lines.lines.end()) << key << chapter;
      EXPECT_FALSE(found->second.empty()) << key << chapter;
    }
  }
}

TEST(EnemyLinesContentTest, AMissingOrEmptyDefaultListIsAStartUpErrorNamingTheKey) {
  struct Broken {
    const char* json;
    const char* field;
  };
  // Each text has a single defect: a second chapter without its turn default, an empty list, a
  // missing delay, and a string where a list belongs. The robots case shows that defaults are
  // required per chapter, not once for the whole file.
  const Broken broken[] = {
      {R"({"chapters": ["banjo", "robots"], "bubble": {"text_delay_ms": 30},
           "lines": {"Load_Load_banjo": ["a"], "Player_Win_banjo": ["b"],
                     "Player_Win_robots": ["c"]}})",
       "/lines/Load_Load_robots"},
      {R"({"chapters": ["banjo"], "bubble": {"text_delay_ms": 30},
           "lines": {"Load_Load_banjo": ["a"], "Player_Win_banjo": []}})",
       "/lines/Player_Win_banjo"},
      {R"({"chapters": ["banjo"], "bubble": {},
           "lines": {"Load_Load_banjo": ["a"], "Player_Win_banjo": ["b"]}})",
       "/bubble/text_delay_ms"},
      {R"({"chapters": ["banjo"], "bubble": {"text_delay_ms": 30},
           "lines": {"Load_Load_banjo": "a", "Player_Win_banjo": ["b"]}})",
       "/lines/Load_Load_banjo"},
  };
  for (const Broken& content : broken) {
    try {
      ParseEnemyLinesContent(content.json, "enemy_lines.json");
      // Reached only when parsing did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted, expected an error at " << content.field;
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.file(), "enemy_lines.json");
      EXPECT_EQ(error.field(), content.field) << error.what();
    }
  }
}

}  // namespace
}  // namespace corvane::testing
