#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// One live particle, relative to its system's object.
struct Particle {
  Vec2 position;
  Vec2 velocity;  // world units per second
  float age = 0;
  float lifetime = 1;
  Color color;
  float size = 1;
};

// A small particle simulation for the back end to draw: particles are emitted at the object,
// drift at their velocity and die at the end of their lifetime. The velocity spread comes from the
// system's own seeded generator, so a run is reproducible.
class ParticleSystem : public Cloneable<ParticleSystem>, public Animated {
 public:
  static constexpr int kDefaultMaxParticles = 256;

  float emission_rate = 10;  // particles per second while playing
  Color start_color;
  float start_lifetime = 1;  // seconds
  float start_size = 1;
  float start_speed = 1;
  Vec2 direction{0, 1};
  float velocity_spread = 0.5f;  // each axis of a new velocity varies by up to this much
  float simulation_speed = 1;
  float end_delay = 0;  // seconds the system keeps emitting after Stop
  float duration = 5;   // seconds of emission of a system that does not loop
  bool loop = true;
  bool play_on_awake = true;
  int max_particles = kDefaultMaxParticles;  // emission beyond this is dropped

  // Starts emitting (a system winding down after Stop resumes); does nothing while playing.
  void Play();
  // Ends emission, after end_delay; the particles already out live their lives.
  void Stop();
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  void SetSeed(std::uint32_t seed) { random_state_ = seed; }

  bool is_playing() const { return playing_; }  // emitting, including during the end delay
  bool is_stopping() const { return stopping_; }
  // Emitting or with particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void Advance(double scaled_delta, double unscaled_delta) override;

 private:
  float NextSpread();  // in [-1, 1]
  void EndEmission();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool stopping_ = false;
  double stop_remaining_ = 0;
  double elapsed_ = 0;
  double pending_emission_ = 0;  // fractions of a particle carried between frames
  std::uint32_t random_state_ = 1;
};

}  // namespace engine
