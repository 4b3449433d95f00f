/*
 * Turns a clip name into 16-bit mono samples using nothing but the name's hash. SynthesizeClip
 * hashes the name once and hands the hash to Loop for a fixed two-second chord or to OneShot for a
 * short effect, whose length comes from SynthesizedLength. Both fill a buffer sample by sample and
 * pass every value through ToSample. No state is kept between calls, so equal arguments give equal
 * samples.
 */
#include "engine/sdl/clip_synth.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl/name_hash.h"

namespace engine::sdl {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLoopSeconds = 2.0;
constexpr double kOneShotAmplitude = 0.35;
constexpr double kLoopAmplitude = 0.08;

enum class Voice { Tone, Noise, Blip };

Voice VoiceOf(std::uint32_t hash) {
  return static_cast<Voice>(hash % 3);
}

// 220 Hz to about 830 Hz, in semitones.
double PitchOf(std::uint32_t hash) {
  return 220.0 * std::pow(2.0, ((hash >> 8) % 24) / 12.0);
}

// Clamps before scaling, since converting a double beyond the 16-bit range to an integer is
// undefined.
std::int16_t ToSample(double value) {
  return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
}

SynthesizedClip OneShot(std::uint32_t hash, int sample_rate, double seconds) {
  SynthesizedClip clip;
  clip.sample_rate = sample_rate;
  const int count = static_cast<int>(seconds * sample_rate);
  clip.samples.resize(count);
  const Voice voice = VoiceOf(hash);
  const double pitch = PitchOf(hash);
  std::uint32_t noise = hash | 1u;
  double phase = 0;
  double filtered = 0;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    const double attack = std::min(1.0, t / 0.005);
    // Falls to e^-4, about 2% of full level, by the end whatever the length.
    const double decay = std::exp(-4.0 * t / seconds);
    const double release = std::min(1.0, (seconds - t) / 0.01);  // no click at the end
    double value = 0;
    switch (voice) {
      case Voice::Tone: {
        // Falls a little in pitch, like a struck thing.
        phase += 2 * kPi * pitch * (1.0 - 0.3 * t / seconds) / sample_rate;
        value = std::sin(phase) + 0.25 * std::sin(2 * phase);
        break;
      }
      case Voice::Noise: {
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / (1u << 24) * 2.0 - 1.0;
        // One-pole low-pass: a pitch of 220 moves 22% of the way to each new value and sounds
        // dull, 830 moves 83% and sounds bright.
        filtered += (white - filtered) * std::min(1.0, pitch / 1000.0);
        value = filtered * 1.5;
        break;
      }
      case Voice::Blip: {
        // The second half plays a fifth higher, for example 220 Hz and then 330 Hz.
        const double note = t < seconds / 2 ? pitch : pitch * 1.5;
        phase += 2 * kPi * note / sample_rate;
        value = std::sin(phase) > 0 ? 0.6 : -0.6;
        break;
      }
    }
    clip.samples[i] = ToSample(value * attack * decay * release * kOneShotAmplitude);
  }
  return clip;
}

SynthesizedClip Loop(std::uint32_t hash, int sample_rate) {
  SynthesizedClip clip;
  clip.sample_rate = sample_rate;
  const int count = static_cast<int>(kLoopSeconds * sample_rate);
  clip.samples.resize(count);
  // Whole cycles in the loop's length for every partial, so the end meets the start.
  const auto whole = [](double hz) { return std::round(hz * kLoopSeconds) / kLoopSeconds; };
  // Rounds to steps of 0.5 Hz: one semitone above 110 is 116.54 Hz, which becomes 116.5, and its
  // fifth, 174.75, becomes 175. The octave needs no rounding, as doubling keeps whole cycles.
  const double root = whole(110.0 * std::pow(2.0, ((hash >> 8) % 12) / 12.0));
  const double fifth = whole(root * 1.5);
  const double octave = root * 2;
  // Gives 0.5, 1 or 1.5 Hz, so the swell also completes whole cycles within the loop.
  const double tremolo = 1.0 / kLoopSeconds * (1 + (hash >> 16) % 3);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    const double chord = std::sin(2 * kPi * root * t) + 0.6 * std::sin(2 * kPi * fifth * t) +
                         0.4 * std::sin(2 * kPi * octave * t);
    const double swell = 0.75 + 0.25 * std::sin(2 * kPi * tremolo * t);
    // The partials' weights add up to 2, so halving keeps the chord within -1 to 1.
    clip.samples[i] = ToSample(chord / 2.0 * swell * kLoopAmplitude);
  }
  return clip;
}

}  // namespace

double SynthesizedLength(std::string_view clip, bool looping) {
  if (looping) return kLoopSeconds;
  // Ranges from 0.08 to 0.35 seconds in steps of 0.01.
  return 0.08 + ((NameHash(clip) >> 16) % 28) * 0.01;
}

SynthesizedClip SynthesizeClip(std::string_view clip, bool looping, int sample_rate) {
  const std::uint32_t hash = NameHash(clip);
  if (looping) return Loop(hash, sample_rate);
  return OneShot(hash, sample_rate, SynthesizedLength(clip, false));
}

}  // namespace engine::sdl
