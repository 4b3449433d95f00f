#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/shape_raster.h"
#include "engine/sdl/texture_cache.h"

namespace {

using engine::sdl::LookShape;
using engine::sdl::RasterizedShape;
using engine::sdl::RasterizeShape;
using engine::sdl::RendererHandle;
using engine::sdl::SurfaceHandle;
using engine::sdl::TextureCache;
using engine::sdl::TextureHandle;

class TextureCacheTest : public ::testing::Test {
 protected:
  TextureCacheTest()
      : target_(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())) {}

  // A 10 x 10 picture: 400 bytes.
  void Add(TextureCache& cache, const std::string& key) {
    cache.Insert(key,
                 TextureHandle(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, 10, 10)),
                 10, 10);
  }

  SurfaceHandle target_;
  RendererHandle renderer_;
};

TEST_F(TextureCacheTest, UnusedEntriesGoAfterTheirFrames) {
  TextureCache cache(2, 1 << 20);
  Add(cache, "kept");
  Add(cache, "dropped");
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_NE(cache.Find("kept"), nullptr) << frame;
    cache.EndFrame();
  }
  EXPECT_EQ(cache.Find("dropped"), nullptr);
  EXPECT_EQ(cache.size(), 1);
  EXPECT_EQ(cache.bytes(), 400u);

  // A failure is remembered too, and costs nothing against the budget.
  cache.Insert("failed", nullptr, 10, 10);
  ASSERT_NE(cache.Find("failed"), nullptr);
  EXPECT_EQ(cache.Find("failed")->texture, nullptr);
  EXPECT_EQ(cache.bytes(), 400u);
}

TEST_F(TextureCacheTest, OverTheBudgetTheLeastRecentlyUsedGoFirst) {
  TextureCache cache(1000, 2000);  // five pictures
  for (int i = 0; i < 5; ++i) {
    Add(cache, "old" + std::to_string(i));
    cache.EndFrame();
  }
  cache.Find("old0");  // used again: now the newest of the old ones
  Add(cache, "new0");
  Add(cache, "new1");
  cache.EndFrame();
  EXPECT_LE(cache.bytes(), 1500u);
  EXPECT_NE(cache.Find("new0"), nullptr);
  EXPECT_NE(cache.Find("new1"), nullptr);
  EXPECT_NE(cache.Find("old0"), nullptr);
  EXPECT_EQ(cache.Find("old1"), nullptr);
  EXPECT_EQ(cache.Find("old2"), nullptr);

  // What this frame drew stays, even past the budget.
  for (int i = 0; i < 8; ++i) Add(cache, "now" + std::to_string(i));
  cache.EndFrame();
  for (int i = 0; i < 8; ++i) EXPECT_NE(cache.Find("now" + std::to_string(i)), nullptr) << i;
}

Uint8 AlphaAt(const SDL_Surface& surface, int x, int y) {
  const auto* const row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
  return static_cast<Uint8>(reinterpret_cast<const Uint32*>(row)[x] >> 24);
}

struct ShapeCase {
  LookShape shape;
  float degrees;
  int width, height;     // expected picture size, from a 40 x 20 box
  bool corners_covered;  // the picture's corner pixels
  int core_percent;      // the opaque core's least share of the picture
};
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << "shape" << static_cast<int>(c.shape) << "_" << c.degrees << "deg"; }

class RasterizeShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RasterizeShapeTest, CoversTheShapeAndMarksAnOpaqueCore) {
  const ShapeCase& c = GetParam();
  const RasterizedShape made =
      RasterizeShape({c.shape, 40, 20, c.degrees, false, false, {10, 20, 30, 255}});
  ASSERT_NE(made.surface, nullptr);
  const SDL_Surface& picture = *made.surface;
  EXPECT_EQ(picture.w, c.width);
  EXPECT_EQ(picture.h, c.height);
  EXPECT_EQ(AlphaAt(picture, picture.w / 2, picture.h / 2), 255);
  EXPECT_EQ(static_cast<const Uint32*>(picture.pixels)[picture.w / 2] & 0xFFFFFF, 0x0A141Eu);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{picture.w - 1, picture.h - 1}}) {
    EXPECT_EQ(AlphaAt(picture, x, y), c.corners_covered ? 255 : 0) << x << "," << y;
  }
  // The core is wholly opaque and close to the largest upright rectangle the shape holds.
  const SDL_Rect core = made.opaque;
  EXPECT_GE(core.w * core.h * 100, picture.w * picture.h * c.core_percent)
      << core.w << " x " << core.h;
  int opaque = 0;
  for (int y = core.y; y < core.y + core.h; ++y) {
    for (int x = core.x; x < core.x + core.w; ++x) opaque += AlphaAt(picture, x, y) == 255;
  }
  EXPECT_EQ(opaque, core.w * core.h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RasterizeShapeTest,
                         // A band turned by 45 degrees holds little more than a small square;
                         // a diamond a quarter of its box, an ellipse half.
                         ::testing::Values(ShapeCase{LookShape::Rect, 0, 40, 20, true, 100},
                                           ShapeCase{LookShape::Rect, 90, 20, 40, true, 100},
                                           ShapeCase{LookShape::Rect, 45, 43, 43, false, 10},
                                           ShapeCase{LookShape::Rounded, 0, 40, 20, false, 60},
                                           ShapeCase{LookShape::Circle, 0, 40, 20, false, 42},
                                           ShapeCase{LookShape::Circle, 270, 20, 40, false, 42},
                                           ShapeCase{LookShape::Diamond, 0, 40, 20, false, 22},
                                           ShapeCase{LookShape::Heart, 0, 40, 20, false, 25}));

TEST(RasterizeShapeFlipTest, FlipsMirrorTheShapeInItsBox) {
  // A heart's notch is at the top: flipped upside down it is at the bottom.
  const auto notch_alpha = [](bool flip_y, int y) {
    const RasterizedShape made =
        RasterizeShape({LookShape::Heart, 40, 40, 0, false, flip_y, {255, 255, 255, 255}});
    return AlphaAt(*made.surface, 20, y);
  };
  EXPECT_EQ(notch_alpha(false, 2), 0);
  EXPECT_EQ(notch_alpha(false, 30), 255);
  EXPECT_EQ(notch_alpha(true, 37), 0);
  EXPECT_EQ(notch_alpha(true, 9), 255);
}

}  // namespace
