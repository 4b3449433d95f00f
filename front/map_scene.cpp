/*
 * Builds the whole map scene in code: camera, slice transition, level popup, the four tab screens,
 * tab bar, settings panel and navigation shell. BuildMapScene is the root and calls the helpers
 * above it, each of which creates its objects, wires their components through public fields and
 * hands back a reference for the next step. Poster lists, start-up popups and the unlock icon are
 * stored as templates and built when those are called. RegisterFrontScenes ties it all to the
 * scene name, together with the content it reads.
 */
#include "front/map_scene.h"

#include <algorithm>
#include <string>

#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/wanted_controller.h"
#include "duel/indication/action_indication_icon.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/managers.h"
#include "foundation/ui/custom_vertical_scroll.h"
#include "front/chapter_carousel.h"
#include "front/level_popup.h"
#include "front/map_parts.h"
#include "front/map_screens.h"
#include "front/map_screen_init.h"
#include "front/menu_shell.h"
#include "front/scene_navigator.h"
#include "front/settings_menu.h"
#include "front/shop_screen.h"
#include "front/skins_screen.h"
#include "front/shop_rv_charge.h"
#include "front/wanted_list.h"

namespace corvane {
namespace {

using namespace map_parts;

constexpr float kPosterSpacing = 3.2f;
// Height of the first and lowest poster, relative to the list's container. The list grows upward
// from here.
constexpr float kFirstPosterY = -5.5f;
// Distance between card centres. Cards are 6 wide, so 7 leaves a gap of 1, and the third card sits
// at x = 14.
constexpr float kCardSpacing = 7.0f;

// Stands in for a tab's enter and exit animations: a hidden tab slides below the screen.
class TabSlideLook : public engine::Component {
 public:
  // Far enough to clear the screen: the bar lies at y = -9.9, so a hidden tab's centre drops to
  // -12.9 and its top edge to -11.75, below the screen's bottom at -11.2. A taller tab or a higher
  // bar needs a bigger drop.
  static constexpr float kHiddenDrop = 3.0f;
  // At this speed the full drop of 3 units takes a quarter of a second.
  static constexpr float kSlidePerSecond = 12.0f;

  engine::Ref<NavigationTabs> tab;
  // Resting height relative to the tab bar. The tabs are placed at y = 0 in the bar, which is why
  // the default fits; a tab placed at another height must set this too, or it will slide to 0.
  float shown_y = 0;

  // Compares the tab's hidden flag with the current height on each call, so code that hides or
  // shows a tab only sets the flag. A change halfway through a slide simply turns the movement
  // round from where the tab is.
  void LateUpdate() override {
    const NavigationTabs* live = tab.get();
    if (live == nullptr) return;
    const float target = live->hidden ? shown_y - kHiddenDrop : shown_y;
    float& y = transform().position.y;
    const float step = kSlidePerSecond * static_cast<float>(engine().time().delta());
    // min and max stop the move at the target instead of overshooting: from -2.9 towards -3 with a
    // step of 0.2, max(-3, -3.1) gives -3. Once there, the second branch yields the target again,
    // so the tab rests without jitter.
    y = y < target ? std::min(target, y + step) : std::max(target, y - step);
  }
};

// ---- The poster list of one chapter ----

engine::GameObject& BuildWantedList(engine::Engine& engine, engine::GameObject& parent,
                                    ChapterType chapter,
                                    const engine::Ref<ChapterWantedListDisplay>& display) {
  // The instance is the root handed back to the display, and the container inside it is the parent
  // of the posters and both chapter buttons.
  engine::GameObject& instance = engine.CreateObject("WantedList", &parent);
  engine::GameObject& container = engine.CreateObject("WantedListContainer", &instance);
  const ChapterDataProvider* chapters = Find<ChapterDataProvider>(engine);
  const ChapterConfig* config = chapters != nullptr ? chapters->GetChapterConfig(chapter) : nullptr;
  // Without a provider, or for a chapter it has no config for, the caller still gets a valid list,
  // only with an empty container. This check also protects the loop below: config is null whenever
  // chapters is, so chapters can be dereferenced from here on.
  if (config == nullptr) return instance;
  // Configs link forward only, through unlocks_chapter, so the way back is found by looking for
  // the chapter that unlocks this one. If several do, the last in the list wins; if none does,
  // this stays None.
  ChapterType previous = ChapterType::None;
  for (const ChapterConfig& other : chapters->chapter_configs) {
    if (other.unlocks_chapter == chapter) previous = other.chapter_type;
  }
  float y = kFirstPosterY;
  // The tutorial is never offered as a chapter to go back to. The button goes 2.4 below the first
  // poster, at y = -7.9, and leaves y unchanged, so the posters start at the same height with or
  // without it.
  if (previous != ChapterType::None && previous != ChapterType::Tutorial) {
    auto& back = Button<ChapterSelectionButton>(engine, &container, "PrevChapterButton",
                                                {0, y - 2.4f, 0}, {5, 1.4f}, "chapter_button",
                                                "< " + std::string(ChapterTypeName(previous)),
                                                kMapLayer, kMapOrder + 2);
    back.chapter_type = previous;
    back.prev_chapter = true;
    back.renderer = back.GetComponent<engine::SpriteRenderer>();
    // Relies on Button adding the label as the object's first child, which it does when the text
    // is not empty; here the text has at least the leading "< ". A child added to the button
    // before this one would break the lookup.
    back.title_render = back.game_object().children()[0]->GetComponent<engine::UIText>();
    back.game_object().AddComponent<engine::ClipPlayer>().play_automatically = false;
  }
  int index = 0;
  for (const WantedConfig& wanted : config->wanted_config) {
    // Even posters go left and odd ones right, which makes a zigzag path upward: the first three
    // land at (-2, -5.5), (2, -2.3) and (-2, 0.9).
    const float x = index % 2 == 0 ? -2.0f : 2.0f;
    engine::GameObject& poster = Picture(engine, &container, "Poster" + wanted.number, {x, y, 0},
                                         {3.6f, 2.8f}, "poster_locked", kMapOrder + 2);
    poster.AddComponent<engine::BoxCollider2D>().size = {3.6f, 2.8f};
    auto& clips = poster.AddComponent<engine::ClipPlayer>();
    // Keeps both clips silent until one is played on purpose; a freshly built poster must not run
    // its unlock animation just by appearing.
    clips.play_automatically = false;
    clips.AddClip(MapWantedSelectionButton::kCurrentClip, 0.6);
    clips.AddClip(MapWantedSelectionButton::kUnlockClip, 0.6);
    auto& button = poster.AddComponent<MapWantedSelectionButton>();
    button.ui_layer = kMapLayer;
    button.wanted_type = wanted.type;
    button.wanted_number = wanted.number;
    button.is_hardlevel = wanted.is_hard;
    button.popup_text = wanted.level_text;
    button.presented_boss = wanted.boss_sprite;
    // Leads from a poster back to the display that owns the list, and through it to the level
    // popup controller, so the popup need not be passed to each poster.
    button.display = display;
    button.render = poster.GetComponent<engine::SpriteRenderer>();
    // The number is built blank and the sprites start as the locked ones. The button gets
    // references to all three parts, so they can be changed without searching the poster's
    // children.
    button.number = &Label(engine, poster, "PosterNumber", {0, 0.2f, 0}, {3.4f, 1.2f}, "", 0.9f);
    button.icon_render =
        Picture(engine, &poster, "PosterIcon", {1.3f, -1.0f, 0}, {0.8f, 0.8f}, "poster_icon_locked",
                kMapOrder + 3)
            .GetComponent<engine::SpriteRenderer>();
    y += kPosterSpacing;
    ++index;
  }
  // The loop leaves y one step past the last poster, which is where this button belongs: after
  // three posters it is 4.1. With no posters it takes the first poster's place at -5.5. A chapter
  // that unlocks nothing gets no button.
  if (config->unlocks_chapter != ChapterType::None) {
    auto& next = Button<ChapterSelectionButton>(engine, &container, "NextChapterButton",
                                                {0, y, 0}, {5, 1.4f}, "chapter_button",
                                                std::string(ChapterTypeName(config->unlocks_chapter)) + " >",
                                                kMapLayer, kMapOrder + 2);
    next.chapter_type = config->unlocks_chapter;
    next.renderer = next.GetComponent<engine::SpriteRenderer>();
    next.title_render = next.game_object().children()[0]->GetComponent<engine::UIText>();
    auto& clips = next.game_object().AddComponent<engine::ClipPlayer>();
    clips.play_automatically = false;
    for (const char* clip : {ChapterSelectionButton::kUnlockedClip, ChapterSelectionButton::kLockedClip,
                             ChapterSelectionButton::kPrevClip, ChapterSelectionButton::kNextClip}) {
      clips.AddClip(clip, 0.5);
    }
  }
  return instance;
}

// ---- The wanted-levels screen ----

engine::GameObject& BuildWantedScreen(engine::Engine& engine, const CampaignAssets& assets,
                                      engine::Ref<LevelPopupController> popup) {
  // Returned active, whereas BuildComingScreen and BuildPvpScreen switch their screens off, so the
  // map is already visible when the scene has been built.
  engine::GameObject& screen = engine.CreateObject("WantedLevelsScreen");
  auto& background = *Picture(engine, &screen, "MapBackground", {0, 0, 0}, {13, 22.4f},
                              "map_background", kMapOrder - 10)
                          .GetComponent<engine::SpriteRenderer>();

  // The carousel: cards side by side, moved as one; the arrows stay.
  engine::GameObject& carousel_area = engine.CreateObject("ChapterCarouselArea", &screen);
  carousel_area.transform().position = {0, 7.6f, 0};
  // Covers the posters that scroll up under the carousel.
  Picture(engine, &carousel_area, "CarouselPanel", {0, 0.3f, 0}, {13, 6.4f}, "carousel_panel",
          kMapOrder + 3);
  engine::GameObject& carousel = engine.CreateObject("ChapterCarousel", &carousel_area);
  int card_index = 0;
  for (const ChapterCard& card : assets.campaign.cards) {
    engine::GameObject& object =
        Picture(engine, &carousel, "ChapterCard" + card.title,
                {kCardSpacing * static_cast<float>(card_index), 0, 0}, {6, 3.2f}, card.sprite,
                kMapOrder + 4);
    object.AddComponent<engine::BoxCollider2D>().size = {6, 3.2f};
    Label(engine, object, "ChapterCardTitle", {0, -1.1f, 0}, {6, 0.9f}, card.title, 0.6f);
    auto& card_button = object.AddComponent<CustomButton>();
    card_button.ui_layer = kMapLayer;
    object.AddComponent<engine::Animator>();
    auto& display = object.AddComponent<ChapterDisplay>();
    display.chapter_type = card.chapter;
    display.render = object.GetComponent<engine::SpriteRenderer>();
    display.chapter_unlocked = card.sprite;
    display.button = &card_button;
    // Tints the background per card and repeats after five. The largest offset, for index 4, gives
    // 0xB69E64, so no colour channel carries into its neighbour. A longer cycle or a bigger step
    // has to keep each channel within 0xFF.
    display.background_color = engine::Color::FromRgb24(
        0x8A6A48 + 0x0B0D07 * static_cast<std::uint32_t>(card_index % 5));
    // Only ever sets the flag to false; for a playable card the component's own default stands.
    if (!card.playable) display.unlocked = false;
    ++card_index;
  }
  auto& prev = Button<CustomButton>(engine, &carousel_area, "PrevChapterArrow", {-5.6f, 0, 0},
                                    {1.2f, 1.6f}, "arrow_left", "<", kMapLayer, kMapOrder + 5);
  auto& next = Button<CustomButton>(engine, &carousel_area, "NextChapterArrow", {5.6f, 0, 0},
                                    {1.2f, 1.6f}, "arrow_right", ">", kMapLayer, kMapOrder + 5);
  // Sits on the object that holds nothing but the cards. The arrows and the panel are children of
  // the area above it, so they are not among this controller's children and are passed in by
  // reference where needed.
  auto& list = carousel.AddComponent<ChapterListController>();
  list.prev_arrow_btn = &prev;
  list.next_arrow_btn = &next;
  list.background_color = &background;

  // The poster list, dragged up and down under the carousel.
  engine::GameObject& list_area = engine.CreateObject("WantedListArea", &screen);
  list_area.transform().position = {0, -1.6f, 0};
  // Reaches from y = -8.3 to 5.1 on the screen. Posters can scroll past both ends, which is why
  // the carousel and tab bar areas are also described by boxes of their own below.
  list_area.AddComponent<engine::BoxCollider2D>().size = {13, 13.4f};
  auto& scroll = list_area.AddComponent<CustomVerticalScroll>();
  scroll.ui_layer = kMapLayer;
  // An invisible box with no sprite and no button, serving as the shape of the carousel for the
  // swipe and for the poster display. It has the same place and size as CarouselPanel (7.6 + 0.3 =
  // 7.9, 13 by 6.4), so move or resize the two together.
  engine::GameObject& carousel_overlay = engine.CreateObject("CarouselOverlay", &screen);
  carousel_overlay.transform().position = {0, 7.9f, 0};
  auto& carousel_bounds = carousel_overlay.AddComponent<engine::BoxCollider2D>();
  carousel_bounds.size = {13, 6.4f};
  auto& swipe = carousel_area.AddComponent<ChapterCarouselSwipe>();
  swipe.carousel = &list;
  swipe.area = &carousel_bounds;
  swipe.ui_layer = kMapLayer;
  // The same kind of box for the tab bar. It repeats the position and size that BuildMapScene
  // gives the TabBar picture, so a change to one must be made to the other.
  engine::GameObject& bar_overlay = engine.CreateObject("TabBarOverlay", &screen);
  bar_overlay.transform().position = {0, -9.9f, 0};
  auto& bar_bounds = bar_overlay.AddComponent<engine::BoxCollider2D>();
  bar_bounds.size = {13, 2.6f};

  engine::GameObject& holder = engine.CreateObject(std::string(ChapterWantedListDisplay::kObjectName), &screen);
  // Moves the holder under the object that scrolls. It remains inside the wanted screen, so
  // BuildMapScene can still find the display by searching that screen's children.
  holder.SetParent(&list_area);
  auto& display = holder.AddComponent<ChapterWantedListDisplay>();
  display.scroll = &scroll;
  display.level_popup_controller = popup;
  // Posters, cards and tabs share the map's input layer, so the layer cannot tell a tap on the tab
  // bar from one on a poster that has scrolled beneath it. The display gets these two areas for
  // that purpose.
  display.unclickable_bounds = {&carousel_bounds, &bar_bounds};
  // The template is stored in the display and called after this function has returned, so it
  // captures a Ref by value. Capturing the local variables by reference would leave it with
  // dangling ones.
  const engine::Ref<ChapterWantedListDisplay> display_ref(display);
  display.list_template = [display_ref](engine::GameObject& parent,
                                        ChapterType chapter) -> engine::GameObject& {
    // Takes the engine from the parent it is given, so the template does not need to capture one.
    return BuildWantedList(parent.engine(), parent, chapter, display_ref);
  };
  return screen;
}

// A screen that says what is still to come.
engine::GameObject& BuildComingScreen(engine::Engine& engine, const std::string& name,
                                      const std::string& title, const std::string& text) {
  engine::GameObject& screen = engine.CreateObject(name);
  Picture(engine, &screen, name + "Background", {0, 0, 0}, {13, 22.4f}, "menu_background",
          kMapOrder - 10);
  engine::GameObject& card =
      Picture(engine, &screen, name + "Card", {0, 1, 0}, {10, 7}, "coming_card", kMapOrder + 2);
  Label(engine, card, name + "Title", {0, 2, 0}, {9, 1.4f}, title, 0.9f).color = kInkColor;
  Label(engine, card, name + "Text", {0, -0.6f, 0}, {9, 3}, text, 0.5f).color = kInkColor;
  // Hidden at once, so that it does not cover the map screen, which fills the same area.
  screen.SetActive(false);
  return screen;
}

// The PvP tab's screen: what the online mode builds on it, else the card of what is coming.
engine::GameObject& BuildPvpScreen(engine::Engine& engine, const PvpScreenBuilder& build) {
  // An empty builder means there is no online mode to show. Both branches name their object
  // MultiplayerScreen and return it hidden, so the caller treats them alike.
  if (!build) {
    return BuildComingScreen(engine, "MultiplayerScreen", "Duels online",
                             "Coming soon: duel other players.");
  }
  engine::GameObject& screen = engine.CreateObject("MultiplayerScreen");
  Picture(engine, &screen, "MultiplayerBackground", {0, 0, 0}, {kScreenWidth, kScreenHeight},
          "menu_background", kMapOrder - 10);
  // Runs while the screen is still active and already has its background. The screen is switched
  // off only afterwards, which also hides whatever the builder added under it.
  build(engine, screen);
  screen.SetActive(false);
  return screen;
}

// ---- The level popup ----

LevelPopupController& BuildLevelPopup(engine::Engine& engine, SliceTransitionController& transition) {
  engine::GameObject& popup = Picture(engine, nullptr, "LevelPopup", {0, 0.4f, 0}, {11, 16},
                                      "popup_panel", kLevelPopupOrder);
  // Taps on the panel go nowhere else.
  popup.AddComponent<engine::BoxCollider2D>().size = {11, 16};
  auto& blocker = popup.AddComponent<CustomButton>();
  blocker.ui_layer = kLevelPopupLayer;
  popup.AddComponent<engine::Animator>();
  auto& controller = popup.AddComponent<LevelPopupController>();
  // The number, the boss picture and the duel count are built blank because they differ per poster
  // and arrive as arguments of ShowPopup.
  controller.number = &Label(engine, popup, "LevelNumber", {0, 6.6f, 0}, {6, 1.4f}, "", 1.0f);
  controller.presented_boss_renderer =
      Picture(engine, &popup, "PresentedBoss", {0, 3.6f, 0}, {4.4f, 4.4f}, "", kLevelPopupOrder + 1)
          .GetComponent<engine::SpriteRenderer>();
  engine::GameObject& hard =
      Picture(engine, &popup, "HardLevel", {3.6f, 5.6f, 0}, {2.2f, 1}, "hard_mark", kLevelPopupOrder + 2);
  Label(engine, hard, "HardLevelText", {0, 0, 0}, {2.2f, 1}, "HARD", 0.5f);
  controller.hardlevel = &hard;
  engine::GameObject& duels =
      Picture(engine, &popup, "DuelCounter", {-3.6f, 5.6f, 0}, {2.2f, 1}, "duel_counter", kLevelPopupOrder + 2);
  controller.duel_counter = &Label(engine, duels, "DuelCounterText", {0, 0, 0}, {2.2f, 1}, "", 0.6f);

  engine::GameObject& speaker = Picture(engine, &popup, LevelPopupController::kSpeakerObject,
                                        {0, 0.4f, 0}, {10, 2}, "speech_bubble", kLevelPopupOrder + 1);
  speaker.AddComponent<engine::Animator>();
  auto& bubble = speaker.AddComponent<ActionSpeachBubble>();
  bubble.textdisplay = &Label(engine, speaker, "SpeechText", {0, 0, 0}, {9.4f, 1.8f}, "", 0.42f);
  bubble.box_render = speaker.GetComponent<engine::SpriteRenderer>();
  bubble.text_color = kInkColor;
  bubble.box_color = {1, 1, 1, 1};
  bubble.text_highlight = {0.55f, 0.18f, 0.18f, 1};
  controller.speach_bubble = &bubble;

  // Runs parallel to the slots array below: entry i gives the type and sprite of slot i, from left
  // to right. Adding a booster means extending both arrays, the loop bound, the controller's
  // fields and the spacing.
  const std::pair<BoosterType, const char*> boosters[] = {{BoosterType::QuickDraw, "booster_quickdraw"},
                                                          {BoosterType::FullClip, "booster_full_clip"},
                                                          {BoosterType::EmergencyReload, "booster_emergency_reload"}};
  // Points at the controller's three named references, so the loop can fill them by index.
  engine::Ref<BoosterSelectionButton>* slots[] = {&controller.booster1_button, &controller.booster2_button,
                                             &controller.booster3_button};
  for (int i = 0; i < 3; ++i) {
    const auto& [type, sprite] = boosters[i];
    // Places the buttons at x = -3.2, 0 and 3.2, and counts their names from 1 to match the
    // controller's fields. The empty text makes Button skip the label, so the count badge is the
    // first child here.
    auto& button = Button<BoosterSelectionButton>(engine, &popup, std::string("BoosterButton") + std::to_string(i + 1),
                                             {-3.2f + 3.2f * static_cast<float>(i), -2.2f, 0}, {2.4f, 2.4f},
                                             sprite, "", kLevelPopupLayer, kLevelPopupOrder + 2);
    button.type = type;
    button.sprite_on = sprite;
    button.sprite_renderer = button.GetComponent<engine::SpriteRenderer>();
    engine::GameObject& count = Picture(engine, &button.game_object(), "BoosterCount", {0.9f, -0.9f, 0},
                                        {0.8f, 0.8f}, "count_badge", kLevelPopupOrder + 3);
    button.count_holder = &count;
    button.booster_count_text = &Label(engine, count, "BoosterCountText", {0, 0, 0}, {0.8f, 0.8f}, "0", 0.45f);
    button.selected_holder = &Picture(engine, &button.game_object(), "BoosterSelected", {0, -1.5f, 0},
                                      {2.0f, 0.3f}, "booster_selected", kLevelPopupOrder + 3);
    *slots[i] = &button;
  }
  controller.booster_info = &Label(engine, popup, "BoosterInfo", {0, -4.2f, 0}, {10, 1.2f}, "", 0.42f);
  auto& play = Button<PlayButton>(engine, &popup, "PlayButton", {0, -6.2f, 0}, {5, 1.8f},
                                  "play_button", "PLAY", kLevelPopupLayer, kLevelPopupOrder + 2);
  play.slice_transition = &transition;
  controller.play_button = &play;
  controller.exit_button = &Button<CustomButton>(engine, &popup, "LevelPopupExit", {4.6f, 7.0f, 0},
                                                 {1.4f, 1.4f}, "exit_button", "X", kLevelPopupLayer,
                                                 kLevelPopupOrder + 2);
  // Closed until a poster opens it. The returned controller reference stays good while the object
  // is inactive, so it can be handed to the wanted screen right away.
  popup.SetActive(false);
  return controller;
}

// ---- The settings panel ----

engine::GameObject& BuildSettings(engine::Engine& engine, const LinkSettings& links) {
  engine::GameObject& panel = Picture(engine, nullptr, "SettingsPanel", {0, 0.5f, 0}, {10, 14},
                                      "popup_panel", kSettingsOrder);
  panel.AddComponent<engine::BoxCollider2D>().size = {10, 14};
  // As on the level popup, the panel is itself a button on its own layer, so a tap that misses the
  // switches and links lands on it and not on the map behind.
  panel.AddComponent<CustomButton>().ui_layer = kSettingsLayer;
  panel.AddComponent<engine::Animator>();
  Label(engine, panel, "SettingsTitle", {0, 5.8f, 0}, {8, 1.2f}, "Settings", 0.9f);
  auto& settings = panel.AddComponent<SettingsMenuController>();
  settings.links = links;
  // Makes a switch with its caption. The caption is a child of the panel and not of the switch,
  // because it stands to the left of it. Since the switch gets an empty text, Button makes no
  // label, and the name with "Label" added stays free for the caption.
  const auto toggle = [&](const char* name, const char* text, float y) -> ToggleButton& {
    auto& button = Button<ToggleButton>(engine, &panel, name, {1.6f, y, 0}, {2.4f, 1.2f},
                                        "switch_on", "", kSettingsLayer, kSettingsOrder + 1);
    button.sprite_renderer = button.GetComponent<engine::SpriteRenderer>();
    button.on_sprite = "switch_on";
    button.off_sprite = "switch_off";
    Label(engine, panel, std::string(name) + "Label", {-2.2f, y, 0}, {4, 1.2f}, text, 0.55f);
    return button;
  };
  settings.music_button = &toggle("MusicSwitch", "Music", 3.8f);
  settings.sfx_button = &toggle("SfxSwitch", "Sound", 2.2f);
  // Takes the parent as an argument because it serves both the panel and the credits page.
  const auto link = [&](engine::GameObject& parent, const char* name, const char* text, float y,
                        const std::string& url) {
    auto& button = Button<CustomButton>(engine, &parent, name, {0, y, 0}, {6, 1.3f}, "link_button",
                                        text, kSettingsLayer, kSettingsOrder + 1);
    // A link without an address is hidden but still created, so the controller's reference points
    // at a real button and its setup need not differ.
    if (url.empty()) button.game_object().SetActive(false);
    return engine::Ref<CustomButton>(button);
  };
  settings.twitter_btn = link(panel, "TwitterButton", "Follow us", 0.4f, links.follow_page);
  settings.discord__btn = link(panel, "DiscordButton", "Join our Discord", -1.2f, links.chat_invite);
  settings.credit_btn = &Button<CustomButton>(engine, &panel, "CreditsButton", {0, -2.8f, 0}, {6, 1.3f},
                                              "link_button", "Credits", kSettingsLayer, kSettingsOrder + 1);
  settings.exit_btn = &Button<CustomButton>(engine, &panel, "SettingsExit", {4.2f, 6.2f, 0}, {1.4f, 1.4f},
                                            "exit_button", "X", kSettingsLayer, kSettingsOrder + 1);
  // As large as the panel and drawn at order 65, above the panel's switches at 61, so the open
  // page covers them.
  engine::GameObject& credits = Picture(engine, &panel, "CreditsScreen", {0, 0, 0}, {10, 14},
                                        "popup_panel", kSettingsOrder + 5);
  Label(engine, credits, "CreditsText", {0, 2, 0}, {9, 4}, "Corvane\nMade by a small team of duellists.", 0.5f);
  settings.parvex_btn = link(credits, "MakerSiteButton", "Our web site", -2.0f, links.maker_site);
  settings.exit_credits_btn = &Button<CustomButton>(engine, &credits, "CreditsExit", {4.2f, 6.2f, 0},
                                                    {1.4f, 1.4f}, "exit_button", "X", kSettingsLayer,
                                                    kSettingsOrder + 6);
  // Switched off separately from the panel. Enabling the panel again therefore does not bring up
  // the credits with it.
  credits.SetActive(false);
  settings.credits_screen = &credits;
  panel.SetActive(false);
  return panel;
}

// ---- The start-up popups ----

template <class P>
engine::Template StartUpPopup(const char* title, const char* action, std::string url,
                              const LinkSettings& links) {
  // The template runs long after this function returns, so the url and the links are captured by
  // value. The title and action are captured as bare pointers and must outlive the template, as
  // the string literals passed by BuildMapScene do.
  return [title, action, url = std::move(url), links](engine::GameObject& popup) {
    engine::Engine& engine = popup.engine();
    auto& look = popup.AddComponent<engine::SpriteRenderer>();
    look.sprite = "popup_panel";
    look.size = {9, 7};
    look.sorting_order = kStartUpPopupOrder;
    popup.AddComponent<engine::BoxCollider2D>().size = {9, 7};
    popup.AddComponent<CustomButton>().ui_layer = kStartUpPopupLayer;
    auto& clips = popup.AddComponent<engine::ClipPlayer>();
    clips.play_automatically = false;
    clips.AddClip(OneButtonPopupController::kEnterClip, 0.5);
    clips.AddClip(OneButtonPopupController::kExitClip, 0.5);
    Label(engine, popup, "PopupTitle", {0, 1.8f, 0}, {8, 1.6f}, title, 0.7f);
    auto& one = Button<CustomButton>(engine, &popup, "PopupAction", {0, -1.6f, 0}, {5, 1.6f},
                                     "play_button", action, kStartUpPopupLayer, kStartUpPopupOrder + 1);
    // Without an address the popup keeps just its exit button, and the controller still receives a
    // valid one_button.
    if (url.empty()) one.game_object().SetActive(false);
    auto& exit = Button<CustomButton>(engine, &popup, "PopupExit", {3.8f, 2.8f, 0}, {1.3f, 1.3f},
                                      "exit_button", "X", kStartUpPopupLayer, kStartUpPopupOrder + 1);
    // Added after the buttons and clips it refers to. P can be any component type that has the
    // four fields set here; the two clips above are registered under OneButtonPopupController's
    // names, so P has to play them by those.
    auto& controller = popup.AddComponent<P>();
    controller.links = links;
    controller.one_button = &one;
    controller.exit_btn = &exit;
    controller.anim = &clips;
  };
}

// ---- The tab bar ----

NavigationTabs& Tab(engine::Engine& engine, engine::GameObject& bar, const char* name, float x,
                    ScreenNavigation kind, const char* icon, const char* text) {
  engine::GameObject& object =
      Picture(engine, &bar, name, {x, 0, 0}, {2.9f, 2.3f}, "tab_back", kTabBarOrder + 1);
  object.AddComponent<engine::BoxCollider2D>().size = {2.9f, 2.3f};
  auto& tab = object.AddComponent<NavigationTabs>();
  tab.ui_layer = kMapLayer;
  tab.screen = kind;
  tab.button_animator = &object.AddComponent<engine::Animator>();
  tab.back_renderer = object.GetComponent<engine::SpriteRenderer>();
  tab.icon_renderer = Picture(engine, &object, std::string(name) + "Icon", {0, 0.3f, 0}, {1.2f, 1.2f},
                              icon, kTabBarOrder + 2)
                          .GetComponent<engine::SpriteRenderer>();
  engine::GameObject& label =
      Picture(engine, &object, std::string(name) + "Text", {0, -0.75f, 0}, {2.6f, 0.6f}, "tab_label",
              kTabBarOrder + 2);
  Label(engine, label, std::string(name) + "Label", {0, 0, 0}, {2.6f, 0.6f}, text, 0.42f);
  // This is the renderer of the picture behind the caption, not the UIText, which is a child of
  // that picture.
  tab.text_renderer = label.GetComponent<engine::SpriteRenderer>();
  tab.original_icon = icon;
  tab.unlocked_with_icon = icon;
  tab.locked_icon = "tab_lock";
  tab.notification_obj = &Picture(engine, &object, std::string(name) + "Dot", {1.1f, 0.9f, 0},
                                  {0.5f, 0.5f}, "notification_dot", kTabBarOrder + 3);
  tab.notification_obj->SetActive(false);
  // Moves the tab's own object, so the icon, the caption, the dot and the tap box all travel with
  // it, and a hidden tab cannot be tapped at its old place.
  auto& slide = object.AddComponent<TabSlideLook>();
  slide.tab = &tab;
  return tab;
}

engine::Template UnlockIconTemplate() {
  return [](engine::GameObject& object) {
    auto& look = object.AddComponent<engine::SpriteRenderer>();
    look.size = {2.4f, 2.4f};
    // One above the shade, which uses + 4, so the icon stays bright while everything beneath the
    // shade is dimmed. Keep this order if either number changes.
    look.sorting_order = kStartUpPopupOrder + 5;
    auto& icon = object.AddComponent<ActionIndicationIcon>();
    icon.isIndication = true;
    icon.life_time = 2.5f;
  };
}

}  // namespace

// Does not cover every manager of the front: the SceneNavigator needs its own call to
// AddSceneNavigator, and the ChapterController is requested by BuildMapScene.
void AddFrontManagers(engine::Engine& engine) {
  CreateManager<ShopRVCharge>(engine);
}

void AddSceneNavigator(engine::Engine& engine) { CreateManager<SceneNavigator>(engine); }

// Loading is kept apart from building: BuildMapScene only reads the result, so each build of the
// scene can use the same loaded content.
FrontContent LoadFrontContent(const std::string& assets_folder) {
  return FrontContent{LoadShopContent(assets_folder)};
}

// The order follows the references: the transition is needed by the popup, the shop, the skins and
// the screen controller, the popup by the wanted screen, and the screens by their controller.
// Moving a step up means its inputs do not exist yet.
void BuildMapScene(engine::Engine& engine, const CampaignAssets& assets,
                   const EconomyContent& economy, const FrontContent& content,
                   const FrontSettings& settings) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag(engine::Camera::kMainCameraTag);
  // Taken as half the visible height, this shows 22.2 units, so the backgrounds, 22.4 high, reach
  // 0.1 past the top and bottom edges and leave no gap.
  camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;
  CreateManager<ChapterController>(engine);

  engine::GameObject& transition_object = engine.CreateObject(std::string(SliceTransitionController::kObjectName));
  auto& clips = transition_object.AddComponent<engine::ClipPlayer>();
  clips.play_automatically = false;
  for (const char* clip : {SliceTransitionController::kRevealClip, SliceTransitionController::kCoverClip,
                           SliceTransitionController::kGameCoverClip}) {
    clips.AddClip(clip, 0.5);
  }
  auto& transition = transition_object.AddComponent<SliceTransitionController>();
  transition.holder = &engine.CreateObject("SliceHolder", &transition_object);
  // Off until a transition is played. The object exists all the same, so the components below can
  // hold a reference to its controller.
  transition_object.SetActive(false);

  LevelPopupController& popup = BuildLevelPopup(engine, transition);
  engine::GameObject& wanted_screen = BuildWantedScreen(engine, assets, popup);
  engine::GameObject& shop_screen =
      BuildShopScreen(engine, transition, content.shop, economy.loot).game_object();
  // BuildSkinsScreen returns a component that sits one level below the screen's root, so the
  // parent is what gets switched on and off. The shop's component sits on the screen object
  // itself.
  engine::GameObject& skins_screen =
      *BuildSkinsScreen(engine, transition, settings.links, economy.loot).game_object().parent();
  engine::GameObject& pvp_screen = BuildPvpScreen(engine, settings.pvp_screen);

  engine::GameObject& screens = engine.CreateObject("MenuScreenController");
  auto& screen_controller = screens.AddComponent<MenuScreenController>();
  screen_controller.wanted_levels_screen = &wanted_screen;
  // Takes the shop screen's object, as the other three fields do, and not a controller.
  screen_controller.shop_screen_controller = &shop_screen;
  screen_controller.multiplayer_screen = &pvp_screen;
  screen_controller.skin_selection = &skins_screen;
  screen_controller.slice_transition = &transition;

  // Start order is creation order: the tabs are made before the shell, so their own start (which
  // hides and locks tabs during onboarding) runs first and the shell's start has the last word on
  // which tabs end shown, locked or with a lock icon.
  engine::GameObject& bar = Picture(engine, nullptr, "TabBar", {0, -9.9f, 0}, {13, 2.6f}, "tab_bar",
                                    kTabBarOrder);
  // Tabs stand 3.1 apart and are 2.9 wide, which leaves 0.2 between them, and the row is centred
  // on the bar. A fifth tab needs new positions for all of them.
  NavigationTabs& map_tab = Tab(engine, bar, "MapTab", -4.65f, ScreenNavigation::Map, "map_icon_bandits", "Map");
  NavigationTabs& skins_tab = Tab(engine, bar, "SkinsTab", -1.55f, ScreenNavigation::Skins, "skins_icon", "Skins");
  NavigationTabs& shop_tab = Tab(engine, bar, "ShopTab", 1.55f, ScreenNavigation::Shop, "shop_icon", "Shop");
  // The PvP tab goes by Barn in ScreenNavigation, so look for that value when tracing what this
  // tab opens.
  NavigationTabs& pvp_tab = Tab(engine, bar, "MultiplayerTab", 4.65f, ScreenNavigation::Barn, "barn_icon", "PvP");
  // Set on this tab alone. It goes with the Banjo hint below, which the shell holds separately
  // from the tutorial one.
  skins_tab.unlock_description_banjo = true;
  auto& settings_button = Button<CustomButton>(engine, nullptr, "SettingsButton", {5.6f, 10.4f, 0},
                                               {1.3f, 1.3f}, "settings_button", "", kMapLayer,
                                               kTabBarOrder + 1);
  engine::GameObject& settings_panel = BuildSettings(engine, settings.links);

  engine::GameObject& hint_banjo = Picture(engine, nullptr, "LockedTabHintBanjo", {0, -7.2f, 0},
                                           {10, 1.6f}, "hint_box", kTabBarOrder + 5);
  Label(engine, hint_banjo, "LockedTabHintBanjoText", {0, 0, 0}, {9.6f, 1.6f},
        "Beat Banjo's gang to open this", 0.5f)
      .color = kInkColor;
  // Both hints have the same position and drawing order, so they would overlap if shown together;
  // each starts hidden.
  hint_banjo.SetActive(false);
  engine::GameObject& hint_tutorial = Picture(engine, nullptr, "LockedTabHintTutorial", {0, -7.2f, 0},
                                              {10, 1.6f}, "hint_box", kTabBarOrder + 5);
  Label(engine, hint_tutorial, "LockedTabHintTutorialText", {0, 0, 0}, {9.6f, 1.6f},
        "Finish the first wanted to open this", 0.5f)
      .color = kInkColor;
  hint_tutorial.SetActive(false);
  // At order 84 it lies over the start-up popups, which use 80 and 81, as well as the map and
  // tabs. It has no collider or button, so it darkens the screen without being a tap target
  // itself.
  engine::GameObject& shade = Picture(engine, nullptr, "UnlockShade", {0, 0, 0}, {13, 22.4f},
                                      "dialog_dark_screen", kStartUpPopupOrder + 4);
  shade.SetActive(false);

  auto& shell = engine.CreateObject(std::string(MenuNavigationController::kObjectName))
                    .AddComponent<MenuNavigationController>();
  shell.map_button = &map_tab;
  shell.skins_button = &skins_tab;
  shell.shop_button = &shop_tab;
  shell.multiplayer_button = &pvp_tab;
  shell.settings_button = &settings_button;
  shell.settings_controller = &settings_panel;
  shell.menu_screen_controller = &screen_controller;
  shell.animated_icon = UnlockIconTemplate();
  shell.shade_obj = &shade;
  shell.locked_tab_description_banjo = &hint_banjo;
  shell.locked_tab_description_tutorial = &hint_tutorial;
  // The tabs are created before the shell, so their references back to it can only be filled in
  // now. A new tab must be added to this list as well as to the shell's fields.
  for (NavigationTabs* tab : {&map_tab, &skins_tab, &shop_tab, &pvp_tab}) {
    tab->menu_navigation_controller = &shell;
    tab->menu_screen_controller = &screen_controller;
  }
  auto& icon = engine.CreateObject("MapIconScript").AddComponent<MapIconScript>();
  icon.map_tab = &map_tab;

  auto& init = engine.CreateObject("MapScreenInitController").AddComponent<MapScreenInitController>();
  // BuildWantedScreen returns only the screen object, so the display is looked up in its children.
  init.wanted_list_display = wanted_screen.GetComponentInChildren<ChapterWantedListDisplay>(true);
  init.menu_navigation = &shell;
  init.transition_controller = &transition;
  // Only templates are stored here: neither popup exists as an object until its template is run.
  init.rate_us_popup = StartUpPopup<RateUsPopup>("Enjoying the duels?", "Rate us",
                                                 settings.links.own_store_page, settings.links);
  init.join_our_discord_popup = StartUpPopup<JoinOurDiscordPopup>(
      "Join the posse on Discord", "Join", settings.links.chat_invite, settings.links);
}

void RegisterFrontScenes(engine::Engine& engine, std::shared_ptr<const CampaignAssets> assets,
                         std::shared_ptr<const EconomyContent> economy,
                         std::shared_ptr<const FrontContent> content, FrontSettings settings) {
  // The lambda owns the shared pointers, so the content lives as long as the registration and
  // serves each load of the scene. It builds into the engine it is called with and dereferences
  // all three pointers without a check, so callers must not pass null.
  engine.RegisterScene(kMapScene, [assets = std::move(assets), economy = std::move(economy),
                                   content = std::move(content),
                                   settings = std::move(settings)](engine::Engine& live) {
    BuildMapScene(live, *assets, *economy, *content, settings);
  });
}

}  // namespace corvane
