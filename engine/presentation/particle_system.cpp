/*
 * Ages and moves the live particles, then turns the emission rate into whole new particles,
 * carrying the fraction over to the next Advance. Play and Stop only set state that Advance reads,
 * except that a Stop without end delay ends emission at once. simulation_speed scales the delta up
 * front, so it stretches lifetimes, duration and end delay alike.
 */
#include "engine/presentation/particle_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Play() {
  if (playing_) {
    // Cancels the wind-down but leaves elapsed_ alone, so a system that does not loop gets no
    // fresh duration.
    stopping_ = false;
    return;
  }
  playing_ = true;
  stopping_ = false;
  elapsed_ = 0;
  pending_emission_ = 0;
}

void ParticleSystem::Stop() {
  if (!playing_ || stopping_) return;
  if (end_delay <= 0) {
    EndEmission();
    return;
  }
  stopping_ = true;
  stop_remaining_ = end_delay;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && particle_count() < max_particles; ++i) {
    Particle particle;
    particle.velocity = direction * start_speed;
    particle.velocity.x += NextSpread() * velocity_spread;
    particle.velocity.y += NextSpread() * velocity_spread;
    particle.lifetime = start_lifetime;
    particle.color = start_color;
    particle.size = start_size;
    particles_.push_back(particle);
  }
}

void ParticleSystem::OnEnable() {
  if (play_on_awake) Play();
}

void ParticleSystem::OnDisable() {
  // Stop would only schedule the end when there is an end delay, so emission is cut directly.
  EndEmission();
  Clear();
}

void ParticleSystem::Advance(double scaled_delta, double) {
  const double delta = scaled_delta * simulation_speed;
  if (delta <= 0) return;

  const float step = static_cast<float>(delta);
  for (Particle& particle : particles_) {
    particle.age += step;
    particle.position = particle.position + particle.velocity * step;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  double emitting = delta;
  // Only the part of the step inside the duration emits: with duration 5, elapsed 4.75 and a delta
  // of 0.5, that is 0.25 seconds.
  if (!loop) emitting = std::min(emitting, std::max(0.0, static_cast<double>(duration) - elapsed_));
  if (stopping_) {
    emitting = std::min(emitting, std::max(0.0, stop_remaining_));
    stop_remaining_ -= delta;
  }
  elapsed_ += delta;
  pending_emission_ += std::max(0.0f, emission_rate) * emitting;
  // The slack keeps a whole particle from being lost to rounding of the frame's delta.
  const double due = std::floor(pending_emission_ + 1e-6);
  // The slack can round up to a particle not quite due, which would leave a tiny negative
  // remainder.
  pending_emission_ = std::max(0.0, pending_emission_ - due);
  Emit(static_cast<int>(due));
  if ((!loop && elapsed_ >= duration) || (stopping_ && stop_remaining_ <= 0)) EndEmission();
}

float ParticleSystem::NextSpread() {
  // Numerical Recipes' constants; the top 24 bits are the well-mixed ones.
  random_state_ = random_state_ * 1664525u + 1013904223u;
  return static_cast<float>(random_state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void ParticleSystem::EndEmission() {
  playing_ = false;
  stopping_ = false;
  pending_emission_ = 0;
}

}  // namespace engine
