#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::sdl {

// A placeholder sound made from a clip's name, since the game ships no recordings: the name picks
// a tone, a noise burst or a two-note blip and its pitch and length, so every clip sounds the same
// each run and different clips are told apart. A looping clip (a theme) is a quiet chord that
// repeats without a click.
struct SynthesizedClip {
  std::vector<std::int16_t> samples;  // mono
  int sample_rate = 0;

  double seconds() const {
    return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
  }
};

// The length SynthesizeClip gives the clip, without making it.
double SynthesizedLength(std::string_view clip, bool looping);
SynthesizedClip SynthesizeClip(std::string_view clip, bool looping, int sample_rate);

}  // namespace engine::sdl
