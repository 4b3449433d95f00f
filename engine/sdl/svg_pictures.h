#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/sdl/shape_raster.h"

namespace engine::sdl {

// A picture is a few kilobytes: a larger file is not one.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{1} << 20;

// One picture as it is shown: the box it is fitted into, its turn, flips and colour.
struct PictureRequest {
  std::string picture;  // its name among the library's files
  int width = 1;        // the box in pixels, before turning; the picture keeps its proportions
  int height = 1;
  // Counter-clockwise with y up, the engine's sense; the picture grows to the turned box.
  float degrees = 0;
  bool flip_x = false;
  bool flip_y = false;
  SDL_Color tint{255, 255, 255, 255};  // multiplies the picture's colours; its alpha is ignored
  // Stretched to fill the box (a bar, a plain screen) instead of fitted with its proportions.
  bool stretch = false;
};

// An SVG document drawn as a shape is: at its final size, turn and colour, in ARGB8888, so that
// it is copied to the screen without scaling. An empty surface when the document cannot be drawn.
RasterizedShape RasterizePicture(const std::string& svg, const PictureRequest& request);
// The document's width over its height; nullopt when it cannot be drawn.
std::optional<float> PictureAspect(const std::string& svg);

// The look pictures: every file read once, and each picture drawn at the size it is shown at on
// a worker thread, so that no frame waits for a picture. Until it is made, the look's shape is
// drawn in its place. With `wait`, files are read and pictures made on the caller's thread at
// once instead: a picture taken off-screen then shows the pictures from its first frame.
class PictureMaker {
 public:
  // `files`: each picture's name and its file. A file that cannot be read or drawn leaves its
  // pictures to their shapes, with one warning naming it.
  PictureMaker(std::map<std::string, std::string> files, bool wait);
  ~PictureMaker();
  PictureMaker(const PictureMaker&) = delete;
  PictureMaker& operator=(const PictureMaker&) = delete;

  // False once the picture's file is known not to be drawable (or is not one of the files).
  bool Usable(const std::string& picture) const;
  // Its width over its height, once its file was read; nullopt before or when it cannot be drawn.
  std::optional<float> Aspect(const std::string& picture) const;
  // The picture made for `key` (handed over once), else nothing: it is asked for the first time
  // it is missing and made in the background.
  std::optional<RasterizedShape> Take(const std::string& key, const PictureRequest& request);

  // Waits until every picture asked for so far is made; for tests.
  void Settle();

 private:
  void ReadFiles();
  void Work();
  RasterizedShape Make(const PictureRequest& request) const;

  const bool wait_;
  std::map<std::string, std::string> files_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  bool files_read_ = false;
  std::unordered_map<std::string, std::string> documents_;  // by picture name
  std::unordered_set<std::string> unusable_;
  std::unordered_map<std::string, float> aspects_;
  std::deque<std::pair<std::string, PictureRequest>> queue_;
  std::unordered_set<std::string> asked_;  // queued or being made
  std::unordered_map<std::string, RasterizedShape> made_;
  std::deque<std::string> made_order_;  // oldest first
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine::sdl
