// The settings panel, the start-up popups and the links they open.

#include "campaign/map_popup_flags.h"
#include "tests/front/front_fixture.h"

namespace corvane::testing {
namespace {

// Drives the settings panel and the two start-up popups by button name in a running map, then
// checks the opened links, stats, stored settings and analytics events. Each test starts the front
// with its own link settings, saves the popup flags it needs, and opens the map after that. The
// addresses here all differ, so Opened can tell which page a button led to.
const LinkSettings kLinks{"https://store.example/corvane", "https://store.example/other",
                          "https://chat.example/invite", "https://social.example/follow",
                          "https://maker.example/"};

class SettingsTest : public FrontTest {
 protected:
  // A failed ASSERT here returns from the helper, not from the test that called it, so the test
  // goes on and later checks may fail too.
  void OpenSettings() {
    Click("SettingsButton");
    ASSERT_TRUE(Shown("SettingsPanel"));
  }
  void CloseSettings() {
    Click("SettingsExit");
    Seconds(0.6);
    ASSERT_FALSE(Shown("SettingsPanel"));
  }
  // Counts over the whole test, so a second press of the same button is expected to give 2, not 1.
  int Opened(const std::string& url) {
    int count = 0;
    for (const std::string& link : engine().platform().opened_links()) count += link == url;
    return count;
  }
};

TEST_F(SettingsTest, AReopenedPanelShowsTheStoredSwitchesAndOpensEachLinkOnce) {
  StartFront(true, kLinks);
  OpenMap();
  OpenSettings();
  EXPECT_TRUE(Get<ToggleButton>("MusicSwitch").IsToggled());
  Click("MusicSwitch");
  EXPECT_FALSE(AudioSettingsController::GetSettings(engine()).music);
  CloseSettings();
  OpenSettings();
  CloseSettings();
  // The panel is opened three times before any link is pressed. A click handler added again at
  // each opening would show up below as several opened pages for one press.
  OpenSettings();
  EXPECT_FALSE(Get<ToggleButton>("MusicSwitch").IsToggled()) << "the switch shows what is stored";
  EXPECT_TRUE(Get<ToggleButton>("SfxSwitch").IsToggled());

  Click("TwitterButton");
  EXPECT_EQ(Opened(kLinks.follow_page), 1) << "one press opens the page once";
  EXPECT_EQ(Stat(StatType::FollowOnTwitter), 1);
  Click("TwitterButton");
  EXPECT_EQ(Opened(kLinks.follow_page), 2);
  EXPECT_EQ(Stat(StatType::FollowOnTwitter), 1) << "raised to 1, never counted up";
  Click("DiscordButton");
  EXPECT_EQ(Opened(kLinks.chat_invite), 1);
  EXPECT_EQ(Stat(StatType::JoinDiscord), 1);

  Click("CreditsButton");
  ASSERT_TRUE(Shown("CreditsScreen"));
  Click("MakerSiteButton");
  EXPECT_EQ(Opened(kLinks.maker_site), 1);
  Click("CreditsExit");
  EXPECT_FALSE(Shown("CreditsScreen"));
}

TEST_F(SettingsTest, ALinkWithoutAnAddressHasNoButton) {
  StartFront(true, LinkSettings{});
  OpenMap();
  OpenSettings();
  EXPECT_FALSE(Shown("TwitterButton"));
  EXPECT_FALSE(Shown("DiscordButton"));
  // This button needs no address, so seeing it shows that the panel is open and that the two link
  // buttons are hidden on their own.
  EXPECT_TRUE(Shown("CreditsButton"));
  EXPECT_TRUE(engine().platform().opened_links().empty());
}

TEST_F(SettingsTest, TheRateUsButtonReportsOnceAndOpensTheStorePage) {
  StartFront(true, kLinks);
  // Saved before OpenMap because the map's start-up uses up the flag: once the popup shows, Exists
  // is false and a later map start would not ask again.
  MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Save(true);
  OpenMap();
  ASSERT_NE(engine().Find("RateUsPopup"), nullptr) << "shown after input is unlocked";
  EXPECT_FALSE(Find<InputController>(engine())->input_lock);
  EXPECT_FALSE(MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Exists());
  Click("PopupAction");
  // This late press must neither add a second event nor replace the reported true with false.
  Click("PopupExit");  // while it closes
  Seconds(0.6);
  EXPECT_EQ(engine().Find("RateUsPopup"), nullptr);
  EXPECT_EQ(Opened(kLinks.own_store_page), 1);
  EXPECT_EQ(Events("RateUsConversion"), 1);
  EXPECT_TRUE(analytics().Last("RateUsConversion")->payload["rate_us_clicked"].get<bool>());
}

TEST_F(SettingsTest, TheRateUsExitReportsOncePerShowing) {
  StartFront(true, kLinks);
  MapPopupFlags::GetShouldShowRateUsPopupSerializer(engine()).Save(true);
  // With both flags saved the popups come one after the other, the rating first. Both use the
  // names PopupAction and PopupExit, so the first has to be gone before the second is pressed.
  MapPopupFlags::GetShouldShowJoinOurDiscordPopupSerializer(engine()).Save(true);
  OpenMap();
  Click("PopupExit");
  Click("PopupExit");
  Seconds(0.6);
  EXPECT_EQ(Events("RateUsConversion"), 1);
  EXPECT_FALSE(analytics().Last("RateUsConversion")->payload["rate_us_clicked"].get<bool>());
  EXPECT_EQ(Opened(kLinks.own_store_page), 0);

  // Then the chat-server popup: its button opens the invite and it stays until closed.
  RunFrames(4);
  ASSERT_NE(engine().Find("JoinOurDiscordPopup"), nullptr);
  Click("PopupAction");
  EXPECT_EQ(Opened(kLinks.chat_invite), 1);
  EXPECT_NE(engine().Find("JoinOurDiscordPopup"), nullptr);
  Click("PopupExit");
  Seconds(0.6);
  EXPECT_EQ(engine().Find("JoinOurDiscordPopup"), nullptr);
  EXPECT_FALSE(engine().Session<MapStartUpFlag>().in_map_init_animation);
}

TEST_F(SettingsTest, OnlyWebAddressesOpen) {
  LinkSettings links;
  links.follow_page = "file:///etc/passwd";
  links.chat_invite = "javascript:alert(1)";
  StartFront(true, links);
  OpenMap();
  OpenSettings();
  // Capturing starts after the panel is open, so the two warnings counted below come from the two
  // clicks, one for each refused address.
  LogCapture log;
  Click("TwitterButton");
  Click("DiscordButton");
  EXPECT_TRUE(engine().platform().opened_links().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace corvane::testing
