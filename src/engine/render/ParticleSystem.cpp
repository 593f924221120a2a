/*
 * Keeps a set of live particles moving on game time and feeds it by bursts and by a steady rate.
 * Play opens a cycle, Update passes the frame's time to Simulate, and Simulate moves and retires
 * particles before asking Emit for new ones. Every random draw advances one per-object state, so
 * changing the order of draws changes how the effect looks.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {

GF_COMPONENT_FIELDS(ParticleSystem)

void ParticleSystem::Awake() { rng_ = randomSeed ? randomSeed : 1; }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

// Zero would stay zero through these shifts, which is why Awake turns a zero seed into 1. The top
// 24 bits fit a float exactly, so the result can be 0 but never 1.
float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
  if (particles_.capacity() < static_cast<size_t>(std::max(maxParticles, 0)))
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  playing_ = emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  const Vector2 origin = gameObject() ? transform()->position().xy() : Vector2{};
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(std::max(maxParticles, 0)); ++i) {
    Particle p;
    const float dir = (angle + (Random01() - 0.5f) * spread) * Mathf::Deg2Rad;
    const float speed = startSpeed * (1 - speedVariation * Random01());
    // The square root spreads starts evenly over the disc's area; a plain factor would crowd them
    // at the centre.
    const float r = shapeRadius * std::sqrt(Random01());
    const float at = Random01() * 2 * 3.14159265f;
    p.position = origin + Vector2{std::cos(at) * r, std::sin(at) * r};
    p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
    p.lifetime = startLifetime;
    p.size = startSize;
    p.rotation = Random01() * 360;
    p.angularVelocity = (Random01() - 0.5f) * 360;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  if (!emitting_ && particles_.empty()) return;
  Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // The dead go before anything is emitted, so their places under maxParticles are free for this
  // step's newcomers.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (emitting_) {
    float emitTime = dt;
    time_ += dt;
    if (time_ >= duration) {
      if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
        Emit(burstCount);
      } else {
        // Only time inside the cycle emits: with duration 1, time_ 0.75 and dt 0.5, time_ becomes
        // 1.25 and emitTime 0.25, which owes two particles at rate 8.
        emitTime -= time_ - duration;
        emitting_ = false;
      }
    }
    emitDebt_ += rateOverTime * std::max(emitTime, 0.0f);
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = Mathf::Clamp01(p.Life01());
  return {Mathf::Lerp(startColor.r, endColor.r, t), Mathf::Lerp(startColor.g, endColor.g, t),
          Mathf::Lerp(startColor.b, endColor.b, t), Mathf::Lerp(startColor.a, endColor.a, t)};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * Mathf::Lerp(1, endSizeFactor, Mathf::Clamp01(p.Life01()));
}

}  // namespace engine
