// The skins screen in the real map: what its one button does by the skin's state and unlock kind,
// the equipped skin kept across a restart, and the target practice.

#include <string>
#include <utility>
#include <vector>

#include "duel/indication/action_indication_icon.h"
#include "foundation/audio/audio_controller.h"
#include "front/skins_screen.h"
#include "tests/front/front_fixture.h"

namespace corvane::testing {
namespace {

// EquipCase keeps raw c_str() pointers into these strings, so the object has to live as long as
// the test cases do. The addresses all differ, which lets Opened tell exactly which one a press
// used.
const LinkSettings kLinks{"https://store.example/corvane", "https://store.example/pondwick",
                          "https://chat.example/invite", "https://social.example/follow",
                          "https://maker.example"};

class SkinsTest : public FrontTest {
 protected:
  // A failed ASSERT returns from this helper only, so a test would still run on after it. The
  // second of waiting lets the screen open before it is checked.
  void OpenSkins() {
    StartFront(true, kLinks);
    OpenMap();
    shell().SkinButtonClicked();
    Seconds(1.0);
    ASSERT_TRUE(Shown("SkinsScreen"));
  }
  SkinSelectScreen& screen() { return Get<SkinSelectScreen>("SkinSelectScreen"); }
  const ActionSkinData& Skin(ActionSkinType type) { return *skins->GetActionSkinData(type); }
  // Selects the skin's tile and presses the screen's button.
  void Press(ActionSkinType type) {
    // Tiles are found by object name, the word Skin followed by the type's name, as in
    // SkinBestFriendSubstitute.
    screen().OnSkinSelect(Get<SkinPrefabDisplay>("Skin" + std::string(ActionSkinTypeName(type))));
    screen().OnEquip();
  }
  // Counts exact matches rather than answering yes or no, so an address opened twice by one press
  // fails an expectation of 1.
  int Opened(const std::string& url) {
    int count = 0;
    for (const std::string& link : engine().platform().opened_links()) count += link == url;
    return count;
  }
  // Lets a claim's reveal play to its end, closing its dialog.
  void FinishReveal() {
    // The dialog listens from its start, and locks input for a moment when it starts.
    int ready_frames = 0;
    // The objects are looked up again on each check because the dialog may not exist yet, and a
    // missing dialog or input controller counts as not ready. The limit of 400 makes a dialog that
    // never comes fail the test rather than hang it.
    ASSERT_TRUE(engine().RunUntil(
        [&] {
          engine::GameObject* dialog = engine().Find("RewardDialog");
          const auto* box = dialog != nullptr ? dialog->GetComponent<TextBoxController>() : nullptr;
          const InputController* input = Find<InputController>(engine());
          const bool ready = box != nullptr && box->is_active && input != nullptr && !input->input_lock;
          // One frame that is not ready starts the count again: ready, ready, locked, ready gives
          // 1, 2, 0, 1. A dialog seen active just before its input lock sets in is therefore not
          // pressed too early.
          ready_frames = ready ? ready_frames + 1 : 0;
          return ready_frames >= 3;
        },
        400));
    engine().Find("RewardDialog")->GetComponent<TextBoxController>()->all_screen_button->OnClickWrapper();
    // The reveal has to be gone before the caller presses the screen's button again.
    ASSERT_TRUE(engine().RunUntil([this] { return engine().Find("SkinReveal") == nullptr; }, 400));
  }
};

// One row of the table: the state set up before the press and what must hold afterwards.
// now_equipped is read at the very end, so in a row where the first press claims the skin it
// describes the state after the second press.
struct EquipCase {
  const char* name;
  ActionSkinType skin;
  bool unlocked, claimed;  // the state before the press
  int gold;                // the balance before the press
  // Above 0, the value is written to both stats; 0 leaves both as they are.
  float stat_before;       // JoinDiscord or FollowOnTwitter before the press
  // After the press:
  bool now_unlocked, now_claimed, now_equipped;
  int gold_after;
  const char* link;  // opened once; null: none
  // Only a row whose press leads to another screen has to name it.
  ScreenType screen = ScreenType::Skins;
};

// GoogleTest finds this by overload and uses it to print the parameter; without it a failure would
// show the struct as raw bytes.
void PrintTo(const EquipCase& c, std::ostream* out) { *out << c.name; }

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class EquipTest : public SkinsTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipTest, TheButtonActsByStateAndUnlockKind) {
  const EquipCase& c = GetParam();
  OpenSkins();
  gold->Add(c.gold);
  // A row does not say which of the two stats its skin depends on, so both are set.
  for (StatType stat : {StatType::JoinDiscord, StatType::FollowOnTwitter}) {
    if (c.stat_before > 0) Find<StatTracker>(engine())->SetMaxAndSave(stat, c.stat_before);
  }
  if (c.unlocked) skins->UnlockActionSkin(c.skin);
  if (c.claimed) skins->ClaimActionSkin(c.skin);
  // Counted after the setup, so that an unlock made there is not taken for one made by the press.
  const int unlock_events = Events("SkinUnlock");
  Press(c.skin);
  EXPECT_EQ(Skin(c.skin).IsUnlocked(), c.now_unlocked);
  EXPECT_EQ(Skin(c.skin).IsClaimed(), c.now_claimed);
  EXPECT_EQ(gold->GetAmount(), c.gold_after);
  // GoldBuys goes from locked to unlocked and expects 1; UnclaimedClaims starts unlocked and
  // expects 0.
  EXPECT_EQ(Events("SkinUnlock") - unlock_events, c.now_unlocked && !c.unlocked ? 1 : 0)
      << "one SkinUnlock, though a stat rule may unlock the skin as well";
  // Checking all three addresses also catches a press that opens the wrong one. The comparison
  // with c.link is by text, not by pointer, as url is a std::string.
  for (const std::string& url : {kLinks.other_store_page, kLinks.chat_invite, kLinks.follow_page}) {
    EXPECT_EQ(Opened(url), c.link != nullptr && url == c.link ? 1 : 0) << url;
  }
  // Taken only by rows where the press itself claimed the skin. The selection must survive the
  // reveal, or the second press would act on some other tile.
  if (c.now_claimed && !c.claimed) {
    FinishReveal();
    EXPECT_EQ(screen().selected_skin->action_skin_type, c.skin);
    Press(c.skin);  // claimed now: the press equips
  }
  // Gives a change of screen, as in the shop row, time to finish before the active screen is read.
  Seconds(1.0);
  EXPECT_EQ(skins->GetSelectedActionSkin(Skin(c.skin).action_type) == c.skin, c.now_equipped);
  EXPECT_EQ(screens().GetActiveScreen(), c.screen);
}

// The gold rows fix the price at 300: a balance of 500 ends at 200, while 299, one short, stays
// whole and unlocks nothing. The last argument names each case, and GoogleTest accepts only unique
// names made of letters and digits there.
INSTANTIATE_TEST_SUITE_P(
    States, EquipTest,
    ::testing::Values(
        EquipCase{"ClaimedEquips", ActionSkinType::BestFriendSubstitute, true, true, 0, 0, true, true, true, 0, nullptr},
        EquipCase{"UnclaimedClaims", ActionSkinType::BestFriendSubstitute, true, false, 0, 0, true, true, true, 0, nullptr},
        EquipCase{"GoldBuys", ActionSkinType::Tumblebullet, false, false, 500, 0, true, true, true, 200, nullptr},
        EquipCase{"GoldShortDoesNothing", ActionSkinType::Tumblebullet, false, false, 299, 0, false, false, false, 299, nullptr},
        EquipCase{"ChallengeDoesNothing", ActionSkinType::BestFriendSubstitute, false, false, 0, 0, false, false, false, 0, nullptr},
        EquipCase{"NoAdsOpensTheShop", ActionSkinType::BrickShield, false, false, 0, 0, false, false, false, 0, nullptr, ScreenType::Shop},
        EquipCase{"VideoUnlocksAndClaims", ActionSkinType::IronBoot, false, false, 0, 0, true, true, true, 0, nullptr},
        EquipCase{"PondwickOpensTheOtherGame", ActionSkinType::FilmCamera, false, false, 0, 0, true, true, true, 0, kLinks.other_store_page.c_str()},
        EquipCase{"DiscordOpensTheInviteOnce", ActionSkinType::Megaphone, false, false, 0, 0, true, true, true, 0, kLinks.chat_invite.c_str()},
        EquipCase{"DiscordAlreadyJoinedOpensNothing", ActionSkinType::Megaphone, false, false, 0, 1, true, true, true, 0, nullptr},
        EquipCase{"TwitterOpensTheFollowPage", ActionSkinType::LittleBirdie, false, false, 0, 0, true, true, true, 0, kLinks.follow_page.c_str()}),
    [](const ::testing::TestParamInfo<EquipCase>& info) { return std::string(info.param.name); });

TEST_F(SkinsTest, TheEquippedSkinIsKeptAndItsMarkMoves) {
  OpenSkins();
  skins->UnlockActionSkin(ActionSkinType::BestFriendSubstitute);
  skins->ClaimActionSkin(ActionSkinType::BestFriendSubstitute);
  const EncounterAction action = Skin(ActionSkinType::BestFriendSubstitute).action_type;
  // Read before the press, since afterwards the same call returns the new skin. The selection is
  // kept per action, so the tile that loses its mark is the one equipped for this same action.
  const ActionSkinType old = skins->GetSelectedActionSkin(action);
  auto& old_tile = Get<SkinPrefabDisplay>("Skin" + std::string(ActionSkinTypeName(old)));
  EXPECT_TRUE(old_tile.equiped_obj->active_self());
  Press(ActionSkinType::BestFriendSubstitute);
  EXPECT_FALSE(old_tile.equiped_obj->active_self());
  EXPECT_TRUE(Get<SkinPrefabDisplay>("SkinBestFriendSubstitute").equiped_obj->active_self());
  Flush();
  Restart();
  CreateManager<KilnApplicationDataProvider>(engine());
  // This provider is new and nothing is selected on it here, so the skin it reports can only come
  // from what was saved before the restart.
  auto& provider = CreateManager<ActionSkinDataProvider>(engine());
  RunFrames(1);
  EXPECT_EQ(provider.GetSelectedActionSkin(action), ActionSkinType::BestFriendSubstitute);
}

TEST_F(SkinsTest, SixShotsHitTheDummyTheSeventhKnocksItOutAndLeavingResetsTheToggle) {
  OpenSkins();
  SkinSelectScreen& skins_screen = screen();
  Click("TargetPracticeButton");
  ASSERT_TRUE(skins_screen.InPracticeMode());
  Seconds(0.4);
  ASSERT_TRUE(Shown("PracticeDummy"));
  auto& dummy = *engine().Find("PracticeDummy")->GetComponent<engine::Animator>();
  // Each shot hits once it has landed, a quarter second after the press, and the button then
  // rests 0.3 s more.
  for (int shot = 1; shot <= 6; ++shot) {
    Get<CustomButton>("TestShootButton").OnClickWrapper();
    EXPECT_FALSE(dummy.GetTrigger("HitDummy")) << "shot " << shot << " has not landed yet";
    EXPECT_FALSE(skins_screen.clickable_shoot_test) << "resting after shot " << shot;
    Seconds(0.3);
    EXPECT_TRUE(dummy.GetTrigger("HitDummy")) << shot;
    EXPECT_FALSE(dummy.GetTrigger("Dead")) << shot;
    // A trigger that stayed set would let the next shot pass its check without landing.
    dummy.ResetTrigger("HitDummy");
    EXPECT_FALSE(skins_screen.clickable_shoot_test) << "resting after shot " << shot;
    // That makes 0.3 + 0.35 = 0.65 s since the press, past the 0.25 + 0.3 = 0.55 s after which the
    // button works again, so the next press of the loop counts.
    Seconds(0.35);
  }
  Get<CustomButton>("TestShootButton").OnClickWrapper();
  Seconds(0.3);
  EXPECT_TRUE(dummy.GetTrigger("Dead")) << "the seventh";
  // The hit falls 0.25 s after the press and the rest ends at 0.25 + 2.1 = 2.35 s. This wait
  // reaches 2.3 s, still resting, and the next one 2.4 s.
  Seconds(2.0);
  EXPECT_FALSE(skins_screen.clickable_shoot_test) << "the knock-out rests 2.1 s after the hit";
  Seconds(0.1);
  EXPECT_TRUE(skins_screen.clickable_shoot_test);
  EXPECT_EQ(skins_screen.shoot_counter, 0);

  // The exit button leaves practice mode, and the toggle with it: the next press enters again.
  Click("SkinsExit");
  EXPECT_FALSE(skins_screen.InPracticeMode());
  EXPECT_FALSE(Get<ToggleButton>("TargetPracticeButton").IsToggled());
  EXPECT_FALSE(Shown("PracticeDummy"));
  EXPECT_EQ(Theme(), "shop_music");
  EXPECT_TRUE(Shown("SkinsScreen")) << "leaving practice is not leaving the screen";
  Click("TargetPracticeButton");
  EXPECT_TRUE(skins_screen.InPracticeMode());
}

TEST_F(SkinsTest, PracticeShotsAndShieldsAreTheEquippedSkins) {
  OpenSkins();
  for (const ActionSkinType type :
       {ActionSkinType::BangBang, ActionSkinType::Tumblebullet, ActionSkinType::HeartShield}) {
    skins->UnlockActionSkin(type);
    skins->ClaimActionSkin(type);
    // Each skin is stored under its own action type, so the three selections stand side by side.
    skins->SetSelectedActionSkin(Skin(type).action_type, type);
  }
  Click("TargetPracticeButton");
  Seconds(0.4);
  // Returns copies of the sprite and position of each visible effect, so a result kept in a
  // variable does not change as frames run. The checks below rely on its order, with the flying
  // shot before the impact.
  const auto effects = [this] {
    std::vector<std::pair<std::string, engine::Vec3>> shown;
    for (const ActionIndicationIcon* icon : engine().FindObjectsOfType<ActionIndicationIcon>()) {
      const engine::GameObject& object = icon->game_object();
      if (object.name() == "PracticeSkinEffect" && object.active_in_hierarchy()) {
        shown.emplace_back(object.GetComponent<engine::SpriteRenderer>()->sprite,
                           object.world_position());
      }
    }
    return shown;
  };
  // Looks for the first clip of the skin's audio pool among the recorded one-shots. It sees
  // everything since the last ClearRecords, which is why the records are cleared before each press
  // under test.
  const auto heard = [this](ActionSkinType type) {
    const AudioPoolPlayer* player =
        Find<AudioController>(engine())->GetAudioPoolPlayerFromCache(Skin(type).skin_audio);
    for (const auto& record : backend().recorder().records()) {
      if (record.op == engine::RecordingAudioSink::Op::OneShot &&
          record.clip == player->pool.front()) {
        return true;
      }
    }
    return false;
  };
  const engine::Vec3 dummy{0, 2.5f, 0};
  const engine::Vec3 gun = engine().Find("TestShootButton")->world_position();

  backend().recorder().ClearRecords();
  Get<CustomButton>("TestShootButton").OnClickWrapper();
  // No frame has run since the press, so the effect is still at its starting point.
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_EQ(effects()[0].first, Skin(ActionSkinType::BangBang).particle);
  EXPECT_EQ(effects()[0].second, gun) << "the shot starts at the gun";
  EXPECT_TRUE(heard(ActionSkinType::BangBang));
  EXPECT_FALSE(heard(ActionSkinType::Tumblebullet)) << "the impact sounds when the shot lands";
  Seconds(0.3);
  // The shot has flown to the dummy, and the ammunition's impact shows there.
  const auto landed = effects();
  ASSERT_EQ(landed.size(), 2u);
  // Only x and y are compared, and the shot must have covered more than nine tenths of the way.
  EXPECT_LT(engine::Distance(landed[0].second.xy(), dummy.xy()),
            engine::Distance(gun.xy(), dummy.xy()) / 10)
      << "the flight stops a step short";
  EXPECT_EQ(landed[1].first, Skin(ActionSkinType::Tumblebullet).particle);
  EXPECT_EQ(landed[1].second, dummy);
  EXPECT_TRUE(heard(ActionSkinType::Tumblebullet));

  Seconds(1.0);
  // The shield check below expects exactly one effect, so nothing may be left over from the shot.
  ASSERT_TRUE(effects().empty()) << "the copies remove themselves";
  backend().recorder().ClearRecords();
  Get<CustomButton>("TestShieldButton").OnClickWrapper();
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_EQ(effects()[0].first, Skin(ActionSkinType::HeartShield).particle);
  EXPECT_EQ(effects()[0].second, engine().Find("TestShieldButton")->world_position());
  EXPECT_TRUE(heard(ActionSkinType::HeartShield));
}

}  // namespace
}  // namespace corvane::testing
