#include "engine/sdl/pixel_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "engine/sdl/sdl_handles.h"

namespace {

using engine::sdl::RendererHandle;
using engine::sdl::SurfaceHandle;
using engine::sdl::TextureHandle;

constexpr int kSize = 64;

// Two pictures with the same noise in every channel, alpha included: one filled by SDL's software
// renderer, the other by the plain fills, which must give the very same bytes.
class PixelFillTest : public ::testing::Test {
 protected:
  PixelFillTest()
      : by_sdl_(Picture(SDL_PIXELFORMAT_ARGB8888)),
        ours_(Picture(SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(by_sdl_.get())) {}

  static SurfaceHandle Picture(Uint32 format) {
    SurfaceHandle picture(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format));
    std::mt19937 noise(7);
    auto* const pixels = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < kSize * kSize; ++i) pixels[i] = static_cast<Uint32>(noise());
    return picture;
  }

  void SdlFill(const SDL_Rect& rect, SDL_Color color, SDL_BlendMode mode) {
    SDL_SetRenderDrawBlendMode(renderer_.get(), mode);
    SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_.get(), &rect);
    SDL_RenderFlush(renderer_.get());
  }

  bool Same() const {
    return std::memcmp(by_sdl_->pixels, ours_->pixels, kSize * kSize * 4) == 0;
  }

  SurfaceHandle by_sdl_;
  SurfaceHandle ours_;
  RendererHandle renderer_;
};

TEST_F(PixelFillTest, BlendedFillsGiveSdlsPixels) {
  ASSERT_TRUE(renderer_);
  // Every alpha over noise below, in colours from black to white, and rectangles reaching past
  // each edge (clipped as SDL clips them).
  const SDL_Rect rects[] = {{0, 0, kSize, kSize}, {-10, 5, 30, 20}, {40, -3, 40, 80}, {5, 50, 9, 99}};
  std::mt19937 colors(11);
  for (int alpha = 1; alpha < 255; ++alpha) {
    const SDL_Color color{static_cast<Uint8>(colors()), static_cast<Uint8>(colors()),
                          static_cast<Uint8>(alpha % 2 ? 255 : colors()), static_cast<Uint8>(alpha)};
    const SDL_Rect& rect = rects[alpha % 4];
    SdlFill(rect, color, SDL_BLENDMODE_BLEND);
    ASSERT_TRUE(engine::sdl::BlendPixels(*ours_, rect, color));
    ASSERT_TRUE(Same()) << "alpha " << alpha;
  }
}

TEST_F(PixelFillTest, BlendedPicturesGiveSdlsPixels) {
  ASSERT_TRUE(renderer_);
  // Noise with every alpha, a third of it wholly clear or wholly opaque as shapes' pictures are.
  SurfaceHandle picture(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888));
  std::mt19937 noise(3);
  auto* const pixels = static_cast<Uint32*>(picture->pixels);
  for (int i = 0; i < 40 * 30; ++i) {
    const Uint32 pixel = static_cast<Uint32>(noise());
    pixels[i] = i % 6 == 0 ? pixel & 0x00FFFFFF : i % 6 == 1 ? pixel | 0xFF000000 : pixel;
  }
  // And rows laid out as a shape's are: clear ends, smoothed edges, an opaque middle.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 40; ++x) {
      Uint32& pixel = pixels[y * 40 + x];
      if (x < 3 + y / 2 || x >= 37 - y / 3) pixel &= 0x00FFFFFF;
      if (x >= 8 && x < 32) pixel |= 0xFF000000;
    }
  }
  const TextureHandle texture(SDL_CreateTextureFromSurface(renderer_.get(), picture.get()));
  ASSERT_TRUE(texture);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  const std::unique_ptr<engine::sdl::BlendSource> source =
      engine::sdl::MakeBlendSource(SurfaceHandle(SDL_DuplicateSurface(picture.get())));
  ASSERT_TRUE(source);
  // Inside, and reaching past each edge of the picture below, unmodulated (SDL's own way for
  // that) and at every other alpha.
  const SDL_Point places[] = {{10, 10}, {-15, -7}, {50, 58}, {-39, 40}, {33, -29}, {64, 0}};
  for (int alpha = 255; alpha >= 0; --alpha) {
    const SDL_Point at = places[alpha % 6];
    const SDL_Rect where{at.x, at.y, 40, 30};
    SDL_SetTextureAlphaMod(texture.get(), static_cast<Uint8>(alpha));
    SDL_RenderCopy(renderer_.get(), texture.get(), nullptr, &where);
    SDL_RenderFlush(renderer_.get());
    ASSERT_TRUE(engine::sdl::BlendPicture(*ours_, *source, at, static_cast<Uint8>(alpha)));
    ASSERT_TRUE(Same()) << "alpha " << alpha << " at " << at.x << "," << at.y;
  }
  EXPECT_FALSE(engine::sdl::MakeBlendSource(Picture(SDL_PIXELFORMAT_ABGR8888)));
}

TEST_F(PixelFillTest, OpaqueFillsGiveSdlsPixelsAndOtherFormatsAreLeftToSdl) {
  ASSERT_TRUE(renderer_);
  const SDL_Color color{12, 200, 99, 255};
  const SDL_Rect rect{-4, 30, 50, 60};
  SdlFill(rect, color, SDL_BLENDMODE_NONE);
  engine::sdl::FillPixels(*ours_, rect, SDL_MapRGBA(ours_->format, 12, 200, 99, 255));
  EXPECT_TRUE(Same());
  engine::sdl::FillPixels(*ours_, {kSize, 0, 5, 5}, 0);  // wholly outside: nothing
  EXPECT_TRUE(Same());

  const SurfaceHandle other = Picture(SDL_PIXELFORMAT_ABGR8888);
  const SurfaceHandle untouched = Picture(SDL_PIXELFORMAT_ABGR8888);
  EXPECT_FALSE(engine::sdl::BlendPixels(*other, {0, 0, 8, 8}, {1, 2, 3, 100}));
  EXPECT_EQ(std::memcmp(other->pixels, untouched->pixels, kSize * kSize * 4), 0);
}

}  // namespace
