/*
 * Drives the skin manager through unlocking, claiming and equipping, and checks the result in
 * memory, in the stored text and often again after StartAgain. Two stores carry the state:
 * skin_data holds the unlocked and claimed flags, and selected_action_skins holds the choice made
 * for a slot. The order of calls matters, since a skin must be unlocked before it can be equipped,
 * and stored text must be planted before the read or start that is meant to meet it. Damaged
 * stores are expected to be set aside under a .damaged name while play goes on with defaults. The
 * catalogue test at the end needs no engine and checks the parser alone.
 */
#include <filesystem>

#include "engine/content.h"
#include "foundation/animation/swapframes.h"
#include "tests/economy/economy_fixture.h"

namespace corvane::testing {
namespace {

using engine::LogLevel;

class SkinsTest : public EconomyTest {
 protected:
  // The recorder is created on the first call and found by its object name afterwards, so the
  // events of one test add up in one place. Tests call this before unlocking, so that the recorder
  // exists when the event is posted.
  RecordingAnalytics& analytics() {
    if (engine::GameObject* object = engine().Find(std::string(ParvexAnalyticsInterface::kObjectName))) {
      return *object->GetComponent<RecordingAnalytics>();
    }
    return AddNamed<RecordingAnalytics>(ParvexAnalyticsInterface::kObjectName);
  }
  const ActionSkinData& Skin(ActionSkinType type) { return *skins().GetActionSkinData(type); }
  // This goes round SetSelectedActionSkin and its checks, which is how a test gets a value into
  // the store that the setter would refuse.
  void Equip(const char* json) { WriteText("selected_action_skins", json); }
};

TEST_F(SkinsTest, AFirstStartUnlocksClaimsAndEquipsTheDefaults) {
  // Both sides are parsed, so spacing and key order do not count. Only the three defaults may
  // appear: a locked skin has no entry in the store.
  EXPECT_EQ(nlohmann::json::parse(*FileText("skin_data")),
            nlohmann::json::parse(R"({"defaultgun":{"unlocked":true,"claimed":true},
                                      "defaultammo":{"unlocked":true,"claimed":true},
                                      "defaultshield":{"unlocked":true,"claimed":true}})"));
  for (const ActionSkinType type : ActionSkinData::default_skins) {
    EXPECT_TRUE(Skin(type).IsUnlocked());
    EXPECT_TRUE(Skin(type).IsClaimed());
  }
  EXPECT_FALSE(skins().HasUnclaimedSkins());
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shoot), ActionSkinType::DefaultGun);
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Load), ActionSkinType::DefaultAmmo);
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shield), ActionSkinType::DefaultShield);
  EXPECT_EQ(skins().GetSelectedActionSkinList(),
            (std::vector<ActionSkinType>{ActionSkinType::DefaultAmmo, ActionSkinType::DefaultShield,
                                         ActionSkinType::DefaultGun}));
}

TEST_F(SkinsTest, EquippedSkinsReadBackAndBadValuesFallBackToTheSlotDefault) {
  skins().UnlockActionSkin(ActionSkinType::SkullGun);
  skins().SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::SkullGun);
  // Only the slot that was set is stored. Load and Shield stay absent, and an absent slot reads as
  // its default.
  EXPECT_EQ(nlohmann::json::parse(*FileText("selected_action_skins")),
            nlohmann::json::parse(R"({"shoot":"skullgun"})"));
  EXPECT_EQ(skins().GetSelectedActionSkinData(EncounterAction::Shoot)->name, "Skull Gun");

  // A locked skin, a skin of another slot and an unknown one are refused.
  skins().SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::Dragun);
  // The hat is unlocked first, so that its refusal can only come from the wrong slot and not from
  // the lock.
  skins().UnlockActionSkin(ActionSkinType::TitaniumHat);
  skins().SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::TitaniumHat);
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shoot), ActionSkinType::SkullGun);

  struct Case {
    const char* stored;
    bool warns;
  };
  // A warning is due only when the shoot slot holds a value that cannot be used: an unknown name,
  // a skin of another slot, or a number. A missing slot is normal and gives none, and text that is
  // not a JSON object gives no warning either, because the whole file is set aside instead.
  for (const Case& c : {Case{R"({"shoot":"nosuchgun","load":"defaultammo"})", true},
                        Case{R"({"shoot":"titaniumhat"})", true}, Case{R"({"shoot":7})", true},
                        Case{R"({"load":"defaultammo"})", false}, Case{"[1,2]", false},
                        Case{"{", false}}) {
    SCOPED_TRACE(c.stored);
    Equip(c.stored);
    // A new capture for each case keeps the counts apart. Three slots are read below, yet one bad
    // value must give exactly one warning.
    const LogCapture log;
    EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shoot), ActionSkinType::DefaultGun);
    EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Load), ActionSkinType::DefaultAmmo);
    EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shield), ActionSkinType::DefaultShield);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1 : 0);
  }
  std::filesystem::remove(StorePath(engine(), "selected_action_skins"));
  EXPECT_EQ(skins().GetSelectedActionSkinData(EncounterAction::Load)->action_skin_type,
            ActionSkinType::DefaultAmmo);
  // The copy comes from the malformed cases above; removing the live file does not touch it.
  EXPECT_TRUE(std::filesystem::exists(StorePath(engine(), "selected_action_skins") + ".damaged"));
}

TEST_F(SkinsTest, TheButtonFlipBookTakesTheEquippedSkinsPictures) {
  engine::GameObject& object = engine().CreateObject("ShootButton");
  auto& frames = object.AddComponent<swapframes>();
  frames.LoadSkin(*skins().GetSelectedActionSkinData(EncounterAction::Shoot));
  EXPECT_EQ(frames.original, "button_shoot");
  EXPECT_EQ(frames.actionframe, "button_pressed");
  EXPECT_EQ(frames.lockedframe, "button_locked");
}

TEST_F(SkinsTest, UnlockingPostsOnceArmsTheLootDropAndRaisesTheClaimEvent) {
  analytics();
  int claim_events = 0;
  skins().skin_claim_event.Add([&claim_events] { ++claim_events; });
  WriteText("last_unlocked_wanted", "7");
  skins().UnlockActionSkin(ActionSkinType::BanjosSixShooter);
  ASSERT_EQ(analytics().events.size(), 1u);
  EXPECT_EQ(analytics().events[0].event_type, "SkinUnlock");
  EXPECT_EQ(analytics().events[0].payload,
            nlohmann::ordered_json({{"skin_name", "BanjosSixShooter"}, {"wanted_progress", 7}}));
  EXPECT_EQ(FileText("sltskin"), "4");
  EXPECT_EQ(claim_events, 1);
  EXPECT_TRUE(skins().HasUnclaimedSkins());

  // Again, or after the drop went: nothing happens.
  std::filesystem::remove(StorePath(engine(), "sltskin"));
  // The pending drop was deleted just before, so this shows that a repeated unlock does not arm it
  // again, besides posting no event and raising no claim.
  skins().UnlockActionSkin(ActionSkinType::BanjosSixShooter);
  EXPECT_EQ(analytics().events.size(), 1u);
  EXPECT_EQ(claim_events, 1);
  EXPECT_FALSE(Exists("sltskin"));

  // Two loot-drop unlocks before a win leave only the second pending.
  skins().UnlockActionSkin(ActionSkinType::ScrapGun);
  skins().UnlockActionSkin(ActionSkinType::Dragun);
  EXPECT_EQ(ActionSkinDataProvider::LoadPendingLootDrop(engine()), ActionSkinType::Dragun);

  skins().ClaimActionSkin(ActionSkinType::BanjosSixShooter);
  StartAgain();
  EXPECT_TRUE(Skin(ActionSkinType::BanjosSixShooter).IsClaimed());
  EXPECT_TRUE(Skin(ActionSkinType::ScrapGun).IsUnlocked());
  EXPECT_FALSE(Skin(ActionSkinType::ScrapGun).IsClaimed());
  // ScrapGun and Dragun were unlocked but never claimed, so claiming BanjosSixShooter alone must
  // not clear the flag.
  EXPECT_TRUE(skins().HasUnclaimedSkins());
}

// An unlock whose own write failed is stored by the skin's next write (its claim), so a skin
// unlocked for a video is not left claimed and locked.
TEST_F(SkinsTest, AnUnlockWhoseWriteFailedIsStoredWithTheSkinsNextWrite) {
  engine::Log::SetConsoleEnabled(false);
  engine::FailNextWrites(StorePath(engine(), "skin_data"), 1);
  skins().UnlockActionSkin(ActionSkinType::SkullGun);
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(engine::WriteFailuresLeft(StorePath(engine(), "skin_data")), 0);
  // The failed write does not roll the unlock back in memory. The claim below then has to store
  // both flags, or the restart would read the skin as claimed but locked.
  EXPECT_TRUE(Skin(ActionSkinType::SkullGun).IsUnlocked());
  skins().ClaimActionSkin(ActionSkinType::SkullGun);
  StartAgain();
  EXPECT_TRUE(Skin(ActionSkinType::SkullGun).IsUnlocked());
  EXPECT_TRUE(Skin(ActionSkinType::SkullGun).IsClaimed());
}

struct OtherJsonCase {
  const char* key;
  const char* text;
};

void PrintTo(const OtherJsonCase& c, std::ostream* out) {
  *out << c.key << " holding " << c.text;
}

class OtherJsonTypeTest : public SkinsTest, public ::testing::WithParamInterface<OtherJsonCase> {};

// Valid JSON that is not an object is as damaged as broken text: it is set aside with an error,
// and the file starts again empty, never written over with what it held lost.
TEST_P(OtherJsonTypeTest, IsSetAsideAsDamaged) {
  const OtherJsonCase& c = GetParam();
  WriteText(c.key, c.text);
  engine::Log::SetConsoleEnabled(false);
  LogCapture log;
  StartAgain();
  // This read comes before the .damaged check on purpose: by then the start has run and the
  // selection has been asked for, so either store has been met whichever one the case damaged.
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shoot), ActionSkinType::DefaultGun);
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(engine::ReadFile(StorePath(engine(), c.key) + ".damaged"), c.text);
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.key));
  EXPECT_TRUE(Skin(ActionSkinType::DefaultGun).IsUnlocked());

  // The emptied store must also take new values, so a second unlock and choice are written and
  // read back through another start.
  skins().UnlockActionSkin(ActionSkinType::SkullGun);
  skins().SetSelectedActionSkin(EncounterAction::Shoot, ActionSkinType::SkullGun);
  StartAgain();
  EXPECT_TRUE(Skin(ActionSkinType::SkullGun).IsUnlocked());
  EXPECT_EQ(skins().GetSelectedActionSkin(EncounterAction::Shoot), ActionSkinType::SkullGun);
}

INSTANTIATE_TEST_SUITE_P(Stores, OtherJsonTypeTest,
                         ::testing::Values(OtherJsonCase{"skin_data", "[1,2]"},
                                           OtherJsonCase{"skin_data", "\"x\""},
                                           OtherJsonCase{"skin_data", "null"},
                                           OtherJsonCase{"skin_data", "-1"},
                                           OtherJsonCase{"selected_action_skins", "[\"skullgun\"]"},
                                           OtherJsonCase{"selected_action_skins", "\"skullgun\""},
                                           OtherJsonCase{"selected_action_skins", "null"},
                                           OtherJsonCase{"selected_action_skins", "-1"}));

// The unlock report is the only reader of the last unlocked wanted: a damaged one is set aside
// there, not left for the next unlock to write over unseen.
TEST_F(SkinsTest, AnUnlockReportsNoWantedForADamagedLastUnlockedWantedAndSetsItAside) {
  analytics();
  WriteText("last_unlocked_wanted", "\"RobotsOne\"");
  LogCapture log;
  skins().UnlockActionSkin(ActionSkinType::BanjosSixShooter);
  ASSERT_EQ(analytics().events.size(), 1u);
  // The damaged value costs only the number: the event is still posted, with 0 in place of the
  // progress.
  EXPECT_EQ(analytics().events[0].payload["wanted_progress"], 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"last_unlocked_wanted\" is damaged"));
  EXPECT_EQ(FileText("last_unlocked_wanted.damaged"), "\"RobotsOne\"");
}

TEST_F(SkinsTest, QuestTextsShowProgressCappedAtTheGoalAndGoldPrices) {
  // Progress is cut to a whole number, not rounded, so 42.7 shows as 42. After another 1000 the
  // total is 1042.7, and the text stops at the goal of 100.
  stats().Add(StatType::LoadAmount, 42.7f);
  EXPECT_EQ(skins().GetQuestText(Skin(ActionSkinType::LittleDuke)),
            "Load <color=#ffd100>42 of 100</color> times");
  stats().Add(StatType::LoadAmount, 1000);
  EXPECT_EQ(skins().GetQuestText(Skin(ActionSkinType::LittleDuke)),
            "Load <color=#ffd100>100 of 100</color> times");
  EXPECT_EQ(skins().GetQuestText(Skin(ActionSkinType::DreamCatcher)),
            "Purchase for <color=#ffd100>500</color> gold");
  EXPECT_EQ(skins().GetQuestText(Skin(ActionSkinType::IronBoot)), Skin(ActionSkinType::IronBoot).quest_text);

  // Of the three prices only 750 is taken. IronBoot stays at 0 although the document gives it 5,
  // and the negative price for TvGun is not applied. A null document, passed further down, leaves
  // the earlier 750 in force.
  const nlohmann::json document = {
      {"skins", {{"DreamCatcher", {{"gold", 750}}}, {"IronBoot", {{"gold", 5}}},
                 {"TvGun", {{"gold", -40}}}}}};
  skins().OnRemoteConfig(&document);
  EXPECT_EQ(Skin(ActionSkinType::DreamCatcher).gold_cost, 750);
  EXPECT_EQ(Skin(ActionSkinType::IronBoot).gold_cost, 0);
  EXPECT_EQ(Skin(ActionSkinType::TvGun).gold_cost, 0);
  skins().OnRemoteConfig(nullptr);
  EXPECT_EQ(Skin(ActionSkinType::DreamCatcher).gold_cost, 750);
}

TEST_F(SkinsTest, SkinsNamedFromOutsideFallBackToTheSlotDefaultWithOneWarning) {
  const LogCapture log;
  // Number 18 is SkullGun, which fits Shoot and passes without a warning. 999 is no known skin,
  // and 18 asked for Load is a real skin in the wrong slot; these two fall back and give the two
  // warnings counted below.
  EXPECT_EQ(skins().KnownSkinOrDefault(18, EncounterAction::Shoot, "A peer"), ActionSkinType::SkullGun);
  EXPECT_EQ(skins().KnownSkinOrDefault(999, EncounterAction::Shield, "A peer"),
            ActionSkinType::DefaultShield);
  EXPECT_EQ(skins().KnownSkinOrDefault(18, EncounterAction::Load, "A peer"), ActionSkinType::DefaultAmmo);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  // The pick is random, so a single draw could land in the right slot by luck; fifty make that
  // unlikely.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(skins().GetRandomActionSkinData(EncounterAction::Shield)->action_type,
              EncounterAction::Shield);
  }
}

TEST(SkinCatalogue, TheAuthoredCatalogueHoldsEverySkinAndFaultsNameTheField) {
  const ActionSkinContent catalogue =
      LoadActionSkinContent(std::string(CORVANE_TEST_ASSETS_DIR) + "/skins.json");
  EXPECT_EQ(catalogue.skins.size(), 54u);
  for (const UnlockData& rule : UnlockTracker::unlock_list()) {
    // An unlock rule whose skin is not in the catalogue would have nothing to unlock, so each rule
    // is looked up by type.
    EXPECT_TRUE(std::any_of(catalogue.skins.begin(), catalogue.skins.end(),
                            [&](const ActionSkinData& skin) {
                              return skin.action_skin_type == rule.action_skin_type;
                            }));
  }
  struct Case {
    std::string json;
    std::string field;
  };
  const std::string good =
      R"({"type":"DefaultGun","name":"a","action":"Shoot","original":"o","actionframe":"a",)"
      R"("lockedframe":"l","particle":"p","audio":"Shoot","description":"d","quest":"q"})";
  // The expected field is a path into the document, with skins counted from 0. One valid entry
  // alone is still refused, at the list itself; the same entry twice is faulted at the second,
  // /skins/1/type. The DefaultGun entry with the Load action also lacks later fields, so its case
  // fixes that the action is checked before them.
  for (const Case& c :
       {Case{R"({"skins":[)" + good + "]}", "/skins"},
        Case{R"({"skins":[{"type":"Nope"}]})", "/skins/0/type"},
        Case{R"({"skins":[)" + good + "," + good + "]}", "/skins/1/type"},
        Case{R"({"skins":[{"type":"DefaultGun","name":"a","action":"Load"}]})", "/skins/0/action"},
        Case{R"({"skins":[{"type":"TvGun","name":"a","action":"Shoot","original":"o","actionframe":"a","lockedframe":"l","particle":"p","audio":"Shoot","unlock":"Gold"}]})",
             "/skins/0"},
        Case{R"({"skins":[{"type":"TvGun","name":"a","action":"Shoot","original":"o","actionframe":"a","lockedframe":"l","particle":"p","audio":"Squeak"}]})",
             "/skins/0/audio"}}) {
    SCOPED_TRACE(c.json);
    try {
      ParseActionSkinContent(engine::ParseContent(c.json, "skins.json"));
      // Reached only when parsing did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.field(), c.field) << error.what();
    }
  }
}

}  // namespace
}  // namespace corvane::testing
