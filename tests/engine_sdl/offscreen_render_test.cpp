#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/sdl/offscreen_backend.h"
#include "tests/support/test_support.h"

namespace {

using corvane::testing::LogCapture;
using corvane::testing::TempDir;
using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vec3;
using engine::sdl::Looks;
using engine::sdl::OffscreenBackend;
using engine::sdl::OffscreenSettings;

// 540 x 960 pixels showing 10 world units of height: 96 pixels a unit, the world's origin at the
// picture's centre (270, 480), y up.
constexpr float kPixelsPerUnit = 96;

const char* const kTestLooks = R"({"looks": {
  "red": {"shape": "rect", "color": "#FF0000"},
  "blue": {"shape": "rect", "color": "#0000FF"},
  "green": {"shape": "rect", "color": "#00FF00"},
  "ball": {"shape": "circle", "color": "#FFFF00"},
  "gem": {"shape": "diamond", "color": "#00FFFF", "size": 0.5},
  "heart": {"shape": "heart", "color": "#FF00FF"}
}})";

struct Pixel {
  int r, g, b;
};

bool Near(SDL_Color c, Pixel want, int tolerance = 40) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class OffscreenRenderTest : public ::testing::Test {
 protected:
  explicit OffscreenRenderTest(OffscreenSettings settings = {}) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    settings.render.sorting_layers = {"Back", "Default"};
    backend_ = std::make_unique<OffscreenBackend>(settings);
    engine_ = std::make_unique<engine::Engine>(*backend_,
                                               corvane::testing::TestPlatformSettings(dir_.str()));
    backend_->scene_renderer().SetLooks(
        Looks::FromContent(engine::ParseContent(kTestLooks, "test_looks.json")));
    GameObject& camera_object = engine_->CreateObject("Main Camera");
    camera_object.set_tag(engine::Camera::kMainCameraTag);
    camera_object.transform().position = {0, 0, -10};
    auto& camera = camera_object.AddComponent<engine::Camera>();
    camera.orthographic_size = 5;
    camera.background_color = Color::FromRgb24(0x202020);
  }
  ~OffscreenRenderTest() override {
    engine_.reset();
    backend_.reset();
  }

  SpriteRenderer& AddSprite(const std::string& sprite, Vec3 position, int order = 0,
                            GameObject* parent = nullptr, engine::Vec2 size = {2, 2}) {
    GameObject& object = engine_->CreateObject(sprite, parent);
    object.transform().position = position;
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sorting_order = order;
    renderer.size = size;
    return renderer;
  }

  // The picture's pixel at a world point.
  SDL_Color At(float x, float y) const {
    return backend_->PixelAt(static_cast<int>(270 + x * kPixelsPerUnit),
                             static_cast<int>(480 - y * kPixelsPerUnit));
  }

  int CountNear(Pixel want, int left, int top, int right, int bottom, int tolerance = 40) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Near(backend_->PixelAt(x, y), want, tolerance);
    }
    return count;
  }

  void Frame(int count = 1) { engine_->RunFrames(count); }

  TempDir dir_;
  std::unique_ptr<OffscreenBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(OffscreenRenderTest, SceneBecomesARealPicture) {
  AddSprite("red", {-1.5f, 3});
  AddSprite("ball", {1.5f, 3});
  AddSprite("gem", {-1.5f, 0});
  AddSprite("some/unlisted_sprite", {1.5f, 0});
  GameObject& label = engine_->CreateObject("Label");
  label.transform().position = {0, -3, 0};
  auto& text = label.AddComponent<engine::UIText>();
  text.text = "Draw <color=#00FF00>GREEN</color> now";
  text.font_size = 0.6f;
  text.size = {5, 1};
  text.alignment = engine::TextAlignment::Center;
  text.color = Color::FromRgb24(0xFFFFFF);
  Frame();

  EXPECT_TRUE(Near(At(-1.5f, 3), {255, 0, 0}));
  EXPECT_TRUE(Near(At(1.5f, 3), {255, 255, 0}));
  // A circle leaves the corners of its box to the background; a diamond of half size its own.
  EXPECT_TRUE(Near(At(1.5f + 0.95f, 3.95f), {32, 32, 32}));
  EXPECT_TRUE(Near(At(-1.5f, 0), {0, 255, 255}));
  EXPECT_TRUE(Near(At(-1.5f + 0.6f, 0), {32, 32, 32}));
  // A sprite with no look of its own still shows: its colour comes from its name.
  const SDL_Color derived = At(1.5f - 0.8f, 0.8f);
  EXPECT_FALSE(Near(derived, {32, 32, 32}, 8));
  const Color expected = Looks::Derived("some/unlisted_sprite").color;
  EXPECT_TRUE(
      Near(derived, {int(expected.r * 255), int(expected.g * 255), int(expected.b * 255)}, 3));

  // The text's box: 5 x 1 units around (0, -3), so pixels 30..510 across and 720..816 down.
  EXPECT_GT(CountNear({255, 255, 255}, 30, 720, 510, 816, 30), 150);
  EXPECT_GT(CountNear({0, 255, 0}, 30, 720, 510, 816, 30), 150);
  EXPECT_EQ(CountNear({0, 255, 0}, 0, 0, 540, 700, 30), 0);

  std::set<std::uint32_t> colours;
  const SDL_Surface& picture = backend_->surface();
  for (int y = 0; y < picture.h; y += 3) {
    for (int x = 0; x < picture.w; x += 3) {
      const SDL_Color c = backend_->PixelAt(x, y);
      colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
    }
  }
  EXPECT_GT(colours.size(), 12u);
  EXPECT_EQ(backend_->scene_renderer().items_drawn(), 5);
}

TEST_F(OffscreenRenderTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  AddSprite("red", {-1.5f, 3}).game_object().SetActive(false);
  AddSprite("blue", {1.5f, 3}).set_enabled(false);
  GameObject& parent = engine_->CreateObject("Hidden parent");
  AddSprite("green", {0, -2}, 0, &parent);
  parent.SetActive(false);
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 3), {32, 32, 32}, 4));
  EXPECT_TRUE(Near(At(1.5f, 3), {32, 32, 32}, 4));
  EXPECT_TRUE(Near(At(0, -2), {32, 32, 32}, 4));
  EXPECT_EQ(backend_->scene_renderer().items_drawn(), 0);
}

TEST_F(OffscreenRenderTest, TransformScalesRotatesAndFlips) {
  // Scale 0.5 of a 2-unit sprite: a 1-unit square.
  AddSprite("red", {-1.5f, 3}).transform().scale = {0.5f, 0.5f, 1};
  // A thin bar turned a quarter turn stands upright.
  SpriteRenderer& bar = AddSprite("blue", {1.5f, 0}, 0, nullptr, {3, 0.4f});
  bar.transform().rotation_z = 90;
  Frame();
  EXPECT_TRUE(Near(At(-1.5f + 0.4f, 3), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-1.5f + 0.6f, 3), {32, 32, 32}, 4));
  EXPECT_TRUE(Near(At(1.5f, 1.3f), {0, 0, 255}));
  EXPECT_TRUE(Near(At(1.5f + 1.3f, 0), {32, 32, 32}, 4));
}

TEST_F(OffscreenRenderTest, FlipsAndNegativeScalesMirrorTheLook) {
  // A heart's notch is at the top of its box; mirrored upside down it is at the bottom. Two
  // mirrorings cancel out.
  struct Case {
    bool flip_y;
    float scale_y;
    bool notch_on_top;
  };
  const Case cases[] = {{false, 1, true}, {true, 1, false}, {false, -1, false}, {true, -1, true}};
  for (int i = 0; i < 4; ++i) {
    SpriteRenderer& heart = AddSprite("heart", {-2.1f + i * 1.4f, 0}, 0, nullptr, {1.2f, 1.2f});
    heart.flip_y = cases[i].flip_y;
    heart.transform().scale = {1, cases[i].scale_y, 1};
    // Turned a full turn and back: the same as not turned.
    heart.transform().rotation_z = i % 2 == 0 ? 360.0f : -720.0f;
  }
  Frame();
  for (int i = 0; i < 4; ++i) {
    const float x = -2.1f + i * 1.4f;
    const Pixel magenta{255, 0, 255};
    const Pixel background{32, 32, 32};
    EXPECT_TRUE(Near(At(x, 0.5f), cases[i].notch_on_top ? background : magenta)) << i;
    EXPECT_TRUE(Near(At(x, -0.5f), cases[i].notch_on_top ? magenta : background)) << i;
    EXPECT_TRUE(Near(At(x, 0), magenta)) << i;
  }
}

TEST_F(OffscreenRenderTest, TranslucentSpritesBlendWithWhatIsBehind) {
  AddSprite("blue", {0, 0}, 0, nullptr, {6, 6});
  AddSprite("red", {-1.5f, 1.5f}, 1).color.a = 0.5f;
  AddSprite("ball", {1.5f, -1.5f}, 1).color.a = 0.5f;
  SpriteRenderer& faded_out = AddSprite("green", {1.5f, 1.5f}, 1);
  faded_out.color.a = 0;
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 1.5f), {128, 0, 128}, 8));
  EXPECT_TRUE(Near(At(1.5f, -1.5f), {128, 128, 128}, 8));
  EXPECT_TRUE(Near(At(1.5f, 1.5f), {0, 0, 255}, 4));
}

TEST_F(OffscreenRenderTest, ShapesTooLargeOrTooManyToMakeAtOnceAreStillDrawn) {
  // One circle far wider than the screen, and more large turned shapes than one frame makes
  // pictures of: the first frame already shows them all, and so do later ones.
  AddSprite("ball", {0, 0}, 0, nullptr, {40, 40});
  for (int i = 0; i < 12; ++i) {
    SpriteRenderer& gem =
        AddSprite("gem", {-1.5f + (i % 3) * 1.5f, 3.5f - (i / 3) * 2.0f}, 1, nullptr, {3.2f, 3.2f});
    gem.transform().rotation_z = 10.0f + i;
  }
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_TRUE(Near(At(-2.6f, -4.8f), {255, 255, 0})) << frame;
    EXPECT_TRUE(Near(At(2.6f, 4.8f), {255, 255, 0})) << frame;
    for (int i = 0; i < 12; ++i) {
      EXPECT_TRUE(Near(At(-1.5f + (i % 3) * 1.5f, 3.5f - (i / 3) * 2.0f), {0, 255, 255}))
          << frame << " " << i;
    }
  }
}

TEST_F(OffscreenRenderTest, CameraPositionMovesTheView) {
  AddSprite("red", {1, 1});
  engine_->FindWithTag(engine::Camera::kMainCameraTag)->transform().position = {1, 1, -10};
  Frame();
  EXPECT_TRUE(Near(At(0, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-1.2f, 0), {32, 32, 32}, 4));
}

struct SortCase {
  const char* name;
  // Built in this order: the first sprite is created first.
  const char* first_layer;
  int first_order;
  const char* second_layer;
  int second_order;
  bool group_first;  // the first sprite sits under a SortingGroup at Default, order 5
  bool first_on_top;
};
void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }

class SortingTest : public OffscreenRenderTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingTest, OverlapShowsTheSpriteInFront) {
  const SortCase& c = GetParam();
  GameObject* parent = nullptr;
  if (c.group_first) {
    parent = &engine_->CreateObject("Group");
    auto& group = parent->AddComponent<engine::SortingGroup>();
    group.sorting_order = 5;
  }
  SpriteRenderer& first = AddSprite("red", {-0.5f, 0}, c.first_order, parent);
  first.sorting_layer = c.first_layer;
  SpriteRenderer& second = AddSprite("blue", {0.5f, 0}, c.second_order);
  second.sorting_layer = c.second_layer;
  Frame();
  EXPECT_TRUE(Near(At(0, 0), c.first_on_top ? Pixel{255, 0, 0} : Pixel{0, 0, 255})) << c.name;
  EXPECT_TRUE(Near(At(-1.2f, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(At(1.2f, 0), {0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortingTest,
    ::testing::Values(
        SortCase{"higher order in front", "Default", 3, "Default", 1, false, true},
        SortCase{"lower order behind", "Default", -1, "Default", 0, false, false},
        SortCase{"same order: later in front", "Default", 0, "Default", 0, false, false},
        SortCase{"later layer wins over order", "Default", -50, "Back", 50, false, true},
        SortCase{"unknown layer after known", "Zlayer", -50, "Default", 50, false, true},
        SortCase{"group order overrides child's", "Default", -100, "Default", 0, true, true},
        SortCase{"group order below a sprite's", "Default", 100, "Default", 6, true, false}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::to_string(info.index); });

// The draw order is kept between frames: every setting it depends on, changed between two frames,
// shows in the next picture.
TEST_F(OffscreenRenderTest, DrawOrderFollowsChangesBetweenFrames) {
  SpriteRenderer& red = AddSprite("red", {-0.5f, 0});
  SpriteRenderer& blue = AddSprite("blue", {0.5f, 0});
  const auto front = [this] {
    Frame();
    const SDL_Color c = At(0, 0);
    if (Near(c, {255, 0, 0}, 4)) return std::string("red");
    if (Near(c, {0, 0, 255}, 4)) return std::string("blue");
    if (Near(c, {0, 255, 0}, 4)) return std::string("green");
    return std::string("none");
  };
  EXPECT_EQ(front(), "blue") << "ties go in creation order";
  red.sorting_order = 1;
  EXPECT_EQ(front(), "red");
  blue.sorting_layer = "Zlayer";
  EXPECT_EQ(front(), "blue") << "a layer not listed comes after the listed ones";
  red.sorting_layer = "Zz";
  EXPECT_EQ(front(), "red") << "layers not listed go by name";
  red.sorting_layer = blue.sorting_layer = "Default";
  red.sorting_order = blue.sorting_order = 0;
  EXPECT_EQ(front(), "blue");

  // A group on a new parent lifts the red sprite; disabling the group drops it again.
  GameObject& holder = engine_->CreateObject("Holder");
  auto& group = holder.AddComponent<engine::SortingGroup>();
  group.sorting_order = 2;
  red.game_object().SetParent(&holder);
  EXPECT_EQ(front(), "red");
  group.set_enabled(false);
  EXPECT_EQ(front(), "blue");
  group.set_enabled(true);
  group.sorting_order = -1;
  EXPECT_EQ(front(), "blue");
  group.sorting_order = 1;
  EXPECT_EQ(front(), "red");

  // A text sorts with the nearest named sprite: emptying that sprite's name moves it behind.
  GameObject& label = engine_->CreateObject("Label", &blue.game_object());
  auto& text = label.AddComponent<engine::UIText>();
  text.text = "WWWW";
  text.font_size = 0.8f;
  text.color = Color::FromRgb24(0x00FF00);
  text.alignment = engine::TextAlignment::Center;
  text.size = {2, 1};
  EXPECT_EQ(front(), "red") << "the text is behind the red sprite with its own";
  group.set_enabled(false);
  EXPECT_EQ(front(), "green") << "now its sprite is in front, the text in front of that";

  engine_->Destroy(blue.game_object());
  Frame();  // the destroy comes at the end of the frame
  EXPECT_EQ(front(), "red") << "the blue sprite and its text are gone";
  AddSprite("green", {0, 0}, -1);
  EXPECT_EQ(front(), "red");
}

// The hindmost sprite, when it is an opaque, unturned rectangle, is painted by the clear itself:
// the picture is the one drawing it would give, on the whole screen or on a part of it.
TEST_F(OffscreenRenderTest, ABackdropIsPaintedWithTheClear) {
  struct Case {
    const char* name;
    Vec3 position;
    engine::Vec2 size;
    float alpha;
    float turn;
    Pixel inside;
  };
  const Case cases[] = {
      {"covers the screen", {0, 0, 0}, {20, 20}, 1, 0, {255, 0, 0}},
      {"covers a part", {-1, 1, 0}, {2, 2}, 1, 0, {255, 0, 0}},
      {"hangs over the edge", {-3, 0, 0}, {2, 2}, 1, 0, {255, 0, 0}},
      {"translucent", {0, 0, 0}, {2, 2}, 0.5f, 0, {144, 16, 16}},
      {"turned", {0, 0, 0}, {2, 2}, 1, 45, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SpriteRenderer& backdrop = AddSprite("red", c.position, -10, nullptr, c.size);
    backdrop.color.a = c.alpha;
    backdrop.transform().rotation_z = c.turn;
    AddSprite("blue", {2, -3}, 0, nullptr, {0.5f, 0.5f});
    Frame();
    // Inside, near the right edge (the part on screen of one hanging over the left edge).
    const float x = c.position.x + 0.9f * c.size.x / 2;
    EXPECT_TRUE(Near(At(std::min(x, 2.5f), c.position.y), c.inside, 6)) << c.name;
    EXPECT_TRUE(Near(At(2, -3), {0, 0, 255}, 4)) << c.name;
    const bool whole = c.size.x > 10;
    EXPECT_TRUE(Near(At(2.5f, 4.5f), whole ? Pixel{255, 0, 0} : Pixel{32, 32, 32}, 4)) << c.name;
    if (c.turn == 0 && !whole) {
      EXPECT_TRUE(Near(At(x + 0.2f, c.position.y), {32, 32, 32}, 4)) << c.name;
    }
    EXPECT_EQ(backend_->scene_renderer().items_drawn(), 2) << c.name;
    engine_->Destroy(backdrop.game_object());
    engine_->Destroy(*engine_->Find("blue"));
    Frame();
  }
}

// An opaque rectangle keeps what lies under it from being drawn at all: the picture must be the
// one drawing everything gives, and only what comes before it in the draw order is left out.
TEST_F(OffscreenRenderTest, WhatAnOpaqueRectangleCoversIsLeftOutWithTheSamePicture) {
  AddSprite("green", {0, 0, 0}, -10, nullptr, {20, 20});
  AddSprite("blue", {-1, 0, 0}, 0, nullptr, {4, 6}).color.a = 0.5f;
  AddSprite("ball", {1, 1, 0}, 1);
  AddSprite("heart", {0, -1, 0}, 2).color.a = 0.6f;
  const auto picture = [this] {
    std::vector<SDL_Color> pixels;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 540; ++x) pixels.push_back(backend_->PixelAt(x, y));
    }
    return pixels;
  };
  const auto same = [](SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  Frame();
  const std::vector<SDL_Color> uncovered = picture();
  // 3 x 3 units at the centre: pixels 126 to 414 across, 336 to 624 down.
  SpriteRenderer& cover = AddSprite("red", {0, 0, 0}, 5, nullptr, {3, 3});
  for (const int order : {5, -5}) {
    cover.sorting_order = order;
    Frame();
    const std::vector<SDL_Color> covered = picture();
    int inside_red = 0;
    int outside_changed = 0;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 540; ++x) {
        const SDL_Color pixel = covered[static_cast<std::size_t>(y * 540 + x)];
        const bool inside = x >= 126 && x < 414 && y >= 336 && y < 624;
        if (inside) inside_red += same(pixel, {255, 0, 0, 255});
        if (!inside) outside_changed += !same(pixel, uncovered[static_cast<std::size_t>(y * 540 + x)]);
      }
    }
    EXPECT_EQ(outside_changed, 0) << order;
    if (order > 0) {
      EXPECT_EQ(inside_red, 288 * 288);
    } else {
      // Drawn before the blue and the shapes, the rectangle shows only where they do not lie.
      EXPECT_GT(inside_red, 0);
      EXPECT_LT(inside_red, 288 * 288 / 2);
    }
  }
}

// A dark screen over the whole picture: the picture beneath it is kept while nothing changes,
// and every change beneath, of the screen itself or of what covers it shows as a fresh drawing
// shows it.
TEST_F(OffscreenRenderTest, WhatLiesUnderADarkScreenShowsEveryChange) {
  AddSprite("green", {0, 0, 0}, -10, nullptr, {20, 20});
  SpriteRenderer& ball = AddSprite("ball", {1, 1, 0}, 1);
  SpriteRenderer& gem = AddSprite("gem", {-1, -2, 0}, 2);
  // A text draws just in front of its object's sprite, so this one lies under the dark screen.
  auto& text = ball.game_object().AddComponent<engine::UIText>();
  text.text = "UNDER";
  text.font_size = 0.6f;
  text.size = {5, 1};
  text.color = Color::FromRgb24(0xFFFFFF);
  SpriteRenderer& dark = AddSprite("blue", {0, 0, 0}, 20, nullptr, {40, 40});
  dark.color = {0, 0, 0, 0.6f};
  SpriteRenderer& cover = AddSprite("red", {0, -3, 0}, 30, nullptr, {3, 1});
  SpriteRenderer& patch = AddSprite("green", {-2, -1, 0}, 31, nullptr, {0.5f, 0.5f});
  SpriteRenderer& heart = AddSprite("heart", {1, -1, 0}, 31);
  heart.color.a = 0.5f;
  GameObject& over_label = engine_->CreateObject("Over");
  over_label.transform().position = {0, -4, 0};
  auto& over = over_label.AddComponent<engine::UIText>();
  over.text = "OVER";
  over.font_size = 0.5f;
  over.size = {5, 1};
  over.color = Color::FromRgb24(0x00FFFF);

  const auto picture = [this] {
    const SDL_Surface& surface = backend_->surface();
    const auto* const bytes = static_cast<const Uint8*>(surface.pixels);
    return std::vector<Uint8>(bytes, bytes + surface.pitch * surface.h);
  };
  // Drawn anew: a frame without the dark screen forgets what was kept.
  const auto fresh = [&] {
    dark.set_enabled(false);
    Frame();
    dark.set_enabled(true);
    Frame();
    return picture();
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a sprite beneath moves", [&] { ball.transform().position = {-1, 1, 0}; }},
      {"a sprite beneath turns", [&] { gem.transform().rotation_z = 30; }},
      {"a sprite beneath fades", [&] { ball.color.a = 0.5f; }},
      {"a sprite beneath goes", [&] { gem.set_enabled(false); }},
      {"the text beneath", [&] { text.text = "CHANGED"; }},
      {"the text's colour", [&] { text.color = Color::FromRgb24(0xFFFF00); }},
      {"the dark screen's own shade", [&] { dark.color.a = 0.3f; }},
      {"what covers the dark screen moves", [&] { cover.transform().position = {0, 2, 0}; }},
      {"a shape over the dark screen moves", [&] { heart.transform().position = {-2, 2, 0}; }},
      {"a small rectangle over it moves", [&] { patch.transform().position = {2, -1, 0}; }},
      {"a text over the dark screen", [&] { over.text = "OVER IT"; }},
      {"a text over the dark screen moves", [&] { over.transform().position = {1, -4, 0}; }},
      {"the background",
       [&] {
         engine_->FindWithTag(engine::Camera::kMainCameraTag)
             ->GetComponent<engine::Camera>()
             ->background_color = Color::FromRgb24(0x400000);
       }},
  };
  const engine::sdl::SceneRenderer& renderer = backend_->scene_renderer();
  Frame();
  // The shapes beneath stay in use while they are not drawn, like those drawn every frame.
  const int shapes = renderer.shape_pictures().size();
  Frame(200);
  EXPECT_EQ(renderer.shape_pictures().size(), shapes);
  for (const Case& c : cases) {
    c.apply();
    Frame();
    const std::vector<Uint8> first = picture();
    Frame();
    const std::vector<Uint8> second = picture();
    EXPECT_GT(renderer.items_kept(), 0) << c.change;
    const std::vector<Uint8> expected = fresh();
    EXPECT_TRUE(first == expected) << c.change;
    EXPECT_TRUE(second == expected) << c.change << ", a frame later";
  }

  // Particles change on their own: what lies under them is drawn every frame.
  engine::ParticleSystem& dust = ball.game_object().AddComponent<engine::ParticleSystem>();
  dust.Emit(5);
  Frame(2);
  EXPECT_EQ(renderer.items_kept(), 0);
}

// Looks, texts and the main camera are worked out once and kept: each change still shows.
TEST_F(OffscreenRenderTest, LooksTextsAndTheCameraChangedBetweenFramesShow) {
  SpriteRenderer& sprite = AddSprite("red", {-1.5f, 3});
  GameObject& label = engine_->CreateObject("Label");
  label.transform().position = {0, -3, 0};
  auto& text = label.AddComponent<engine::UIText>();
  text.text = "WWWW";
  text.font_size = 0.8f;
  text.size = {5, 1};
  text.alignment = engine::TextAlignment::Center;
  text.color = Color::FromRgb24(0xFFFFFF);
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 3), {255, 0, 0}));
  EXPECT_GT(CountNear({255, 255, 255}, 0, 720, 540, 816, 30), 200);

  sprite.sprite = "blue";
  text.color = Color::FromRgb24(0x00FF00);
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 3), {0, 0, 255}));
  EXPECT_EQ(CountNear({255, 255, 255}, 0, 720, 540, 816, 30), 0);
  EXPECT_GT(CountNear({0, 255, 0}, 0, 720, 540, 816, 30), 200);

  backend_->scene_renderer().SetLooks(Looks::FromContent(engine::ParseContent(
      R"({"looks": {"blue": {"shape": "rect", "color": "#00FF00"}}})", "other_looks.json")));
  text.text = "";
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 3), {0, 255, 0}));
  EXPECT_EQ(CountNear({0, 255, 0}, 0, 720, 540, 816, 30), 0);

  // Another camera takes over when the first stops being the main one.
  GameObject& second = engine_->CreateObject("Second Camera");
  second.transform().position = {-1.5f, 3, -10};
  auto& other = second.AddComponent<engine::Camera>();
  other.background_color = Color::FromRgb24(0x000080);
  second.set_tag(engine::Camera::kMainCameraTag);
  Frame();
  EXPECT_TRUE(Near(At(-1.5f, 3), {0, 255, 0})) << "the first camera is still the main one";
  engine_->FindWithTag(engine::Camera::kMainCameraTag)->set_tag("Untagged");
  Frame();
  EXPECT_TRUE(Near(At(0, 0), {0, 255, 0})) << "the second camera looks at the sprite";
  EXPECT_TRUE(Near(At(2, 0), {0, 0, 128}, 4));
  engine_->Destroy(second);
  Frame();
  EXPECT_TRUE(Near(At(0, 0), {0, 0, 0}, 4)) << "no main camera: a black screen";
}

// A second engine on the same back end is drawn as the first was.
TEST_F(OffscreenRenderTest, AnEngineMadeAfterAnotherOnTheSameBackEndIsDrawn) {
  AddSprite("red", {0, 0});
  Frame();
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(*backend_,
                                             corvane::testing::TestPlatformSettings(dir_.str()));
  GameObject& camera = engine_->CreateObject("Main Camera");
  camera.set_tag(engine::Camera::kMainCameraTag);
  camera.AddComponent<engine::Camera>().background_color = Color::FromRgb24(0x202020);
  AddSprite("blue", {1, 0});
  Frame();
  EXPECT_TRUE(Near(At(1, 0), {0, 0, 255}));
  EXPECT_TRUE(Near(At(-1.2f, 0), {32, 32, 32}, 4));
  EXPECT_EQ(backend_->scene_renderer().items_drawn(), 1);
}

TEST_F(OffscreenRenderTest, TextDrawsInFrontOfItsOwnSpriteOnly) {
  // A label on a button is seen; a panel in front of the button covers both.
  SpriteRenderer& button = AddSprite("blue", {0, 0}, 0, nullptr, {4, 2});
  auto& text = button.game_object().AddComponent<engine::UIText>();
  text.text = "WWWWWW";
  text.font_size = 0.8f;
  text.size = {4, 1};
  text.alignment = engine::TextAlignment::Center;
  text.color = Color::FromRgb24(0xFFFFFF);
  Frame();
  EXPECT_GT(CountNear({255, 255, 255}, 78, 432, 462, 528, 30), 300);

  // Half faded: white over blue.
  text.color.a = 0.5f;
  Frame();
  EXPECT_EQ(CountNear({255, 255, 255}, 78, 432, 462, 528, 30), 0);
  EXPECT_GT(CountNear({128, 128, 255}, 78, 432, 462, 528, 20), 300);

  AddSprite("green", {0, 0}, 1, nullptr, {5, 3});
  Frame();
  EXPECT_EQ(CountNear({255, 255, 255}, 78, 432, 462, 528, 30), 0);
}

TEST_F(OffscreenRenderTest, ParticlesAndTrailsAreDrawn) {
  GameObject& sparks = engine_->CreateObject("Sparks");
  sparks.transform().position = {-1, 2, 0};
  auto& system = sparks.AddComponent<engine::ParticleSystem>();
  system.emission_rate = 0;
  system.start_speed = 0;
  system.velocity_spread = 0;
  system.start_size = 0.6f;
  system.start_lifetime = 5;
  system.start_color = Color::FromRgb24(0xFF00FF);
  system.Emit(3);

  GameObject& bullet = engine_->CreateObject("Bullet");
  auto& trail = bullet.AddComponent<engine::TrailRenderer>();
  trail.start_color = Color::FromRgb24(0xFFFF00);
  trail.end_color = Color::FromRgb24(0xFFFF00);
  trail.width = 0.3f;
  trail.time = 5;
  for (int i = 0; i <= 10; ++i) {
    bullet.transform().position = {-2.0f + i * 0.3f, -2, 0};
    Frame();
  }
  EXPECT_TRUE(Near(At(-1, 2), {255, 0, 255}));
  EXPECT_GT(CountNear({255, 255, 0}, 0, 650, 540, 690), 100);
}

TEST_F(OffscreenRenderTest, PictureIsWrittenAsPng) {
  AddSprite("red", {-1, 1});
  AddSprite("ball", {1, -1});
  Frame();
  const TempDir out;
  const std::string path = out.str() + "/shot.png";
  ASSERT_TRUE(backend_->SavePng(path));

  SDL_Surface* const loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* const argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(argb->w, 540);
  EXPECT_EQ(argb->h, 960);
  for (const auto& [x, y] : {std::pair{174, 384}, std::pair{366, 576}, std::pair{5, 5}}) {
    const Uint32 pixel = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
    SDL_Color c;
    SDL_GetRGBA(pixel, argb->format, &c.r, &c.g, &c.b, &c.a);
    const SDL_Color want = backend_->PixelAt(x, y);
    EXPECT_EQ((std::tuple{c.r, c.g, c.b}), (std::tuple{want.r, want.g, want.b})) << x << "," << y;
  }
  SDL_FreeSurface(argb);

  LogCapture log;
  EXPECT_FALSE(backend_->SavePng(out.str() + "/no/such/folder/shot.png"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "shot.png"));
}

// More sizes of type than fonts are kept open: a font closed for room leaves the pictures drawn
// with it, so every text keeps its picture from one frame to the next.
TEST_F(OffscreenRenderTest, TextsInManySizesKeepTheirPictures) {
  constexpr int kSizes = 60;
  for (int i = 0; i < kSizes; ++i) {
    GameObject& object = engine_->CreateObject("Size" + std::to_string(i));
    object.transform().position = {-2.5f + (i % 6), 4.5f - (i / 6), 0};
    auto& text = object.AddComponent<engine::UIText>();
    text.text = "A";
    text.font_size = (10.0f + i) / kPixelsPerUnit;
    text.size = {1, 1};
    text.color = Color::FromRgb24(0xFFFFFF);
  }
  Frame(2);
  EXPECT_EQ(backend_->scene_renderer().text_pictures().size(), kSizes);
  EXPECT_GT(CountNear({255, 255, 255}, 0, 0, 540, 960, 30), 0);
}

TEST_F(OffscreenRenderTest, ATextFarLargerThanTheScreenKeepsOnlyWhatTheScreenShows) {
  GameObject& object = engine_->CreateObject("Banner");
  auto& text = object.AddComponent<engine::UIText>();
  text.text = "HHHHHHHHHH\nHHHHHHHHHH\nHHHHHHHHHH";
  text.font_size = 400 / kPixelsPerUnit;
  text.size = {100, 1};
  text.color = Color::FromRgb24(0xFFFFFF);
  // Its box starts 6 pixels in; three lines of 400 pixels run past the top and the bottom.
  object.transform().position = {47.25f, 0, 0};
  Frame();
  constexpr std::size_t kScreenBytes = std::size_t{540} * 960 * 4;
  EXPECT_LE(backend_->scene_renderer().text_pictures().bytes(), kScreenBytes);
  EXPECT_GT(CountNear({255, 255, 255}, 0, 0, 540, 960, 30), 540 * 960 / 10);
  std::vector<SDL_Color> before;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 540; ++x) before.push_back(backend_->PixelAt(x, y));
  }
  // One unit to the left, the part shown is made anew and everything moved by 96 pixels.
  object.transform().position = {46.25f, 0, 0};
  Frame();
  EXPECT_LE(backend_->scene_renderer().text_pictures().bytes(), kScreenBytes);
  int differing = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x + 96 < 540; ++x) {
      const SDL_Color was = before[static_cast<std::size_t>(y * 540 + x + 96)];
      differing += !Near(backend_->PixelAt(x, y), {was.r, was.g, was.b}, 2);
    }
  }
  EXPECT_EQ(differing, 0);
}

class SmallBudgetTest : public OffscreenRenderTest {
 protected:
  static constexpr std::size_t kBudget = 64 * 1024;
  static OffscreenSettings WithSmallBudget() {
    OffscreenSettings settings;
    settings.render.texture_budget_bytes = kBudget;
    return settings;
  }
  SmallBudgetTest() : OffscreenRenderTest(WithSmallBudget()) {}
};

TEST_F(SmallBudgetTest, TextsChangingEveryFrameKeepTheirPicturesWithinTheBudget) {
  GameObject& counter = engine_->CreateObject("Counter");
  auto& text = counter.AddComponent<engine::UIText>();
  text.size = {5, 1};
  text.font_size = 0.5f;
  text.alignment = engine::TextAlignment::Center;
  for (int frame = 0; frame < 120; ++frame) {
    text.text = "Gold " + std::to_string(1000 + frame * 37);
    Frame();
    ASSERT_LE(backend_->scene_renderer().text_pictures().bytes(), kBudget) << frame;
  }
  // The last one is drawn all the same.
  EXPECT_GT(CountNear({255, 255, 255}, 30, 432, 510, 528, 30), 100);
  // Sprites that change size every frame, as in a pop, are bounded the same way.
  SpriteRenderer& ball = AddSprite("ball", {0, 2});
  for (int frame = 0; frame < 60; ++frame) {
    ball.size = {0.5f + frame * 0.01f, 0.5f + frame * 0.01f};
    Frame();
    ASSERT_LE(backend_->scene_renderer().shape_pictures().bytes(), kBudget) << frame;
  }
  EXPECT_TRUE(Near(At(0, 2), {255, 255, 0}));
}

class MissingFontTest : public OffscreenRenderTest {
 protected:
  static OffscreenSettings WithoutFont() {
    OffscreenSettings settings;
    settings.render.font_path = "/no/such/font.ttf";
    return settings;
  }
  MissingFontTest() : OffscreenRenderTest(WithoutFont()) {}
};

TEST_F(MissingFontTest, TextIsSkippedWithOneErrorAndTheRestDrawn) {
  LogCapture log;
  AddSprite("red", {0, 2});
  for (const char* words : {"First", "Second"}) {
    GameObject& object = engine_->CreateObject(words);
    object.AddComponent<engine::UIText>().text = words;
  }
  AddSprite("derived/with_label", {0, -2});
  Frame(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/no/such/font.ttf"));
  EXPECT_TRUE(Near(At(0, 2), {255, 0, 0}));
}

TEST(LooksTest, AssetFileLoadsAndBadEntriesNameTheirField) {
  const Looks looks = Looks::Load(std::string(CORVANE_TEST_ASSETS_DIR) + "/looks.json");
  EXPECT_GT(looks.size(), 0);
  EXPECT_TRUE(looks.Has("ammo_full"));

  struct Bad {
    const char* json;
    const char* field;
  };
  for (const Bad& bad : {
           Bad{R"({"looks": {"a": {"color": "red"}}})", "/looks/a/color"},
           Bad{R"({"looks": {"a": {"color": "#12345G"}}})", "/looks/a/color"},
           Bad{R"({"looks": {"a": {"color": "#123456", "shape": "star"}}})", "/looks/a/shape"},
           Bad{R"({"looks": {"a": {"color": "#123456", "size": 0}}})", "/looks/a/size"},
           Bad{R"({"looks": {"a": {"shape": "rect"}}})", "/looks/a/color"},
           Bad{R"({"look": {}})", "/looks"},
       }) {
    try {
      Looks::FromContent(engine::ParseContent(bad.json, "looks.json"));
      ADD_FAILURE() << bad.json;
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.file(), "looks.json");
      EXPECT_EQ(error.field(), bad.field) << bad.json;
    }
  }
}

// Pictures: a look that names an SVG file is drawn from it at the size it is shown at, in its own
// colours (or the look's, for a light picture that is tinted), turned and mirrored as its shape
// would be; its shape stands in while the picture is made and when its file cannot be drawn.
const char* const kPictureLooks = R"({"looks": {
  "halves": {"shape": "rect", "color": "#00FF00"},
  "light": {"shape": "rect", "color": "#FF0000"},
  "lost": {"shape": "rect", "color": "#0000FF"},
  "broken": {"shape": "rect", "color": "#FFFF00"},
  "bar": {"shape": "rect", "color": "#00FF00"},
  "tab": {"shape": "rect", "color": "#00FF00"}
}})";
const char* const kPictureManifest = R"({"pictures": {
  "halves": {"file": "halves.svg"},
  "light": {"file": "light.svg", "tint": true},
  "lost": {"file": "lost.svg"},
  "broken": {"file": "broken.svg"},
  "bar": {"file": "halves.svg", "stretch": true},
  "tab": {"file": "halves.svg", "variants": [{"file": "wide.svg", "aspect": 4}]}
}})";

Looks PictureLooks() {
  Looks looks = Looks::FromContent(engine::ParseContent(kPictureLooks, "looks.json"));
  looks.AddPictures(engine::ParseContent(kPictureManifest, "manifest.json"));
  return looks;
}

// Red on its left half, blue on its right: a turn or a mirror shows.
const char* const kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" )"
                            R"(width="100" height="100"><rect x="0" y="0" width="50" height="100" )"
                            R"(fill="#FF0000"/><rect x="50" y="0" width="50" height="100" )"
                            R"(fill="#0000FF"/></svg>)";
const char* const kLight = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" )"
                           R"(width="10" height="10"><rect width="10" height="10" )"
                           R"(fill="#FFFFFF"/></svg>)";

const char* const kWide = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 10" )"
                          R"(width="40" height="10"><rect width="40" height="10" )"
                          R"(fill="#FFFFFF"/></svg>)";

class PictureTest : public OffscreenRenderTest {
 protected:
  explicit PictureTest(bool wait = true) : OffscreenRenderTest(Settings(wait)) {
    std::filesystem::create_directories(dir_.path() / Looks::kArtFolder);
    Write("art/halves.svg", kHalves);
    Write("art/light.svg", kLight);
    Write("art/broken.svg", "<svg nonsense");
    Write("art/wide.svg", kWide);
    backend_->scene_renderer().SetLooks(PictureLooks(), dir_.str());
  }
  static OffscreenSettings Settings(bool wait) {
    OffscreenSettings settings;
    settings.render.wait_for_pictures = wait;
    return settings;
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name) << text;
  }
  LogCapture log_;
};

TEST_F(PictureTest, APictureIsDrawnInItsOwnColoursTurnedAndMirroredAsTheSpriteIs) {
  SpriteRenderer& plain = AddSprite("halves", {-2, 3});
  SpriteRenderer& mirrored = AddSprite("halves", {2, 3});
  mirrored.flip_x = true;
  SpriteRenderer& turned = AddSprite("halves", {-2, -1});
  turned.game_object().transform().rotation_z = 90;
  AddSprite("light", {2, -1});
  Frame();

  EXPECT_TRUE(Near(At(-2.5f, 3), {255, 0, 0})) << "the picture's left half, not the look's green";
  EXPECT_TRUE(Near(At(-1.5f, 3), {0, 0, 255}));
  EXPECT_TRUE(Near(At(1.5f, 3), {0, 0, 255})) << "mirrored";
  EXPECT_TRUE(Near(At(2.5f, 3), {255, 0, 0}));
  // A quarter turn counter-clockwise brings the left half to the bottom.
  EXPECT_TRUE(Near(At(-2, -1.5f), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-2, -0.5f), {0, 0, 255}));
  EXPECT_TRUE(Near(At(2, -1), {255, 0, 0})) << "a light picture takes the look's colour";
  EXPECT_EQ(backend_->scene_renderer().art_share().pictures, 4);
  EXPECT_EQ(backend_->scene_renderer().art_share().sprites, 4);

  // Drawn again smaller, it is made again at that size rather than scaled.
  plain.size = {1, 1};
  Frame();
  EXPECT_TRUE(Near(At(-2.25f, 3), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-2.75f, 3), {32, 32, 32}));
}

TEST_F(PictureTest, AStretchedPictureFillsItsBoxAndAVariantFitsOtherProportions) {
  // A square picture in a 4 x 1 box: fitted, it leaves the ends to the background; stretched, its
  // left half reaches the left end.
  AddSprite("halves", {0, 3}, 0, nullptr, {4, 1});
  AddSprite("bar", {0, 1}, 0, nullptr, {4, 1});
  // Wide, the tab takes its wide variant (white); square, its own picture.
  AddSprite("tab", {0, -1}, 0, nullptr, {4, 1});
  AddSprite("tab", {0, -3}, 0, nullptr, {1, 1});
  Frame();
  EXPECT_TRUE(Near(At(-1.8f, 3), {32, 32, 32}));
  EXPECT_TRUE(Near(At(-0.25f, 3), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-1.8f, 1), {255, 0, 0}));
  EXPECT_TRUE(Near(At(1.8f, 1), {0, 0, 255}));
  EXPECT_TRUE(Near(At(-1.5f, -1), {255, 255, 255}));
  EXPECT_TRUE(Near(At(-0.25f, -3), {255, 0, 0}));
}

TEST_F(PictureTest, AMissingOrBrokenFileLeavesItsLooksToTheirShapesWithOneWarning) {
  AddSprite("lost", {-2, 0});
  AddSprite("broken", {2, 0});
  AddSprite("halves", {0, -3});
  Frame(3);
  EXPECT_TRUE(Near(At(-2, 0), {0, 0, 255}));
  EXPECT_TRUE(Near(At(2, 0), {255, 255, 0}));
  EXPECT_TRUE(Near(At(-0.5f, -3), {255, 0, 0}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "art/lost.svg"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "art/broken.svg"));
  const auto share = backend_->scene_renderer().art_share();
  EXPECT_EQ(share.pictures, 1);
  EXPECT_EQ(share.sprites, 3);
  EXPECT_NEAR(share.picture_pixels / share.sprite_pixels, 1.0 / 3, 0.01);

  // The start-up check names the first look whose picture is missing, and the file.
  try {
    PictureLooks().CheckPictures("manifest.json", dir_.str());
    ADD_FAILURE() << "a missing picture passed the check";
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.field(), "/pictures/broken/file");
    EXPECT_NE(std::string(error.what()).find("art/broken.svg"), std::string::npos);
  }
}

class PictureInTheBackgroundTest : public PictureTest {
 protected:
  PictureInTheBackgroundTest() : PictureTest(false) {}
};

// In a window no frame waits for a picture: the shape stands in until the worker has made it.
TEST_F(PictureInTheBackgroundTest, TheShapeStandsInUntilThePictureIsMade) {
  AddSprite("halves", {0, 0});
  Frame();
  EXPECT_TRUE(Near(At(-0.5f, 0), {0, 255, 0})) << "the look's shape, at once";
  EXPECT_EQ(backend_->scene_renderer().art_share().pictures, 0);
  backend_->scene_renderer().SettlePictures();
  Frame();
  EXPECT_TRUE(Near(At(-0.5f, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(At(0.5f, 0), {0, 0, 255}));
  EXPECT_EQ(backend_->scene_renderer().art_share().pictures, 1);
}

TEST(LooksTest, EveryPictureTheGamesLooksNameIsThereAndDraws) {
  const std::string folder = CORVANE_TEST_ASSETS_DIR;
  Looks::Load(folder + "/looks.json").CheckPictures("art/manifest.json", folder);
}

TEST(LooksTest, TheArtManifestGivesLooksTheirPicturesAndRefusesPathsOutOfItsFolder) {
  Looks looks = Looks::FromContent(engine::ParseContent(
      R"({"looks": {"sign": {"color": "#123456", "label": "GO", "size": 0.5}}})", "looks.json"));
  looks.AddPictures(engine::ParseContent(R"({"pictures": {
      "sign": {"file": "ui/sign.svg", "tint": true, "variants": [{"file": "ui/wide.svg", "aspect": 3}]},
      "worded": {"file": "ui/worded.svg", "label": false},
      "bar": {"file": "ui/bar.svg", "stretch": true}}})",
                                         "manifest.json"));
  EXPECT_EQ(looks.For("sign").picture, "art/ui/sign.svg");
  EXPECT_TRUE(looks.For("sign").tint_picture);
  EXPECT_EQ(looks.For("sign").label, "GO");
  ASSERT_EQ(looks.For("sign").picture_variants.size(), 1u);
  EXPECT_EQ(looks.For("sign").picture_variants[0].picture, "art/ui/wide.svg");
  EXPECT_TRUE(looks.For("bar").stretch_picture);
  // A picture's own name is never written over it.
  EXPECT_EQ(looks.For("worded").label, "");
  EXPECT_EQ(looks.For("bar").label, "");

  struct Bad {
    const char* json;
    const char* field;
  };
  for (const Bad& bad : {
           Bad{R"({"pictures": {"a": {"file": "../secret.svg"}}})", "/pictures/a/file"},
           Bad{R"({"pictures": {"a": {"file": "/etc/a.svg"}}})", "/pictures/a/file"},
           Bad{R"({"pictures": {"a": {"file": "a.png"}}})", "/pictures/a/file"},
           Bad{R"({"pictures": {"a": {"file": 3}}})", "/pictures/a/file"},
           Bad{R"({"pictures": {"a": {"file": "a.svg", "tint": 1}}})", "/pictures/a/tint"},
           Bad{R"({"pictures": {"a": {"file": "a.svg", "variants": [{"file": "b.svg"}]}}})",
               "/pictures/a/variants/0/aspect"},
           Bad{R"({"pictures": {"a": {"file": "a.svg", "variants": [{"file": "b.svg", "aspect": 0}]}}})",
               "/pictures/a/variants/0/aspect"},
           Bad{R"({"picture": {}})", "/pictures"},
       }) {
    try {
      Looks none;
      none.AddPictures(engine::ParseContent(bad.json, "manifest.json"));
      ADD_FAILURE() << bad.json;
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.file(), "manifest.json");
      EXPECT_EQ(error.field(), bad.field) << bad.json;
    }
  }
}

TEST(LooksTest, DerivedLooksAreStableAndTellNamesApart) {
  const auto a = Looks::Derived("rewards/no_ads");
  EXPECT_EQ(a.color, Looks::Derived("rewards/no_ads").color);
  EXPECT_EQ(a.label, "no_ads");
  EXPECT_NE(a.color, Looks::Derived("rewards/rv_sack").color);
  const Looks none;
  EXPECT_EQ(&none.For("x"), &none.For("x"));
  EXPECT_EQ(none.For("x").color, Looks::Derived("x").color);
}

}  // namespace
