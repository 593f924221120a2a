// A simple particle effect (the explosion, the win celebration): particles
// leave the object's position at a rate and in bursts, fly in a cone, fall
// with gravity, shrink or grow, and fade from startColor to endColor over
// their life. Simulated in world space on game time; the window back end draws
// `particles()`, the null back end nothing. Idle systems cost one test a frame.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Particle {
  Vector2 position;
  Vector2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float rotation = 0;         // degrees
  float angularVelocity = 0;  // degrees a second

  float Life01() const { return lifetime > 0 ? age / lifetime : 1; }
};

class ParticleSystem : public Component {
  GF_COMPONENT(ParticleSystem)
 public:
  ParticleSystem() : Component(DrawKind::Particles) {}
  float duration = 1;  // seconds of emission per cycle
  bool loop = false;
  bool playOnAwake = false;
  float startLifetime = 1;
  float startSpeed = 3;
  float speedVariation = 0.5f;  // 0..1: speeds spread down to (1 - variation) * startSpeed
  float startSize = 0.2f;
  float endSizeFactor = 1;  // size at the end of life, times startSize
  Color startColor{};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;        // world units a second squared, downwards
  float rateOverTime = 10;  // particles a second while emitting
  int burstCount = 0;       // particles at the start of each cycle
  float angle = 90;         // direction of the cone, degrees from +x
  float spread = 360;       // cone width, degrees
  float shapeRadius = 0;    // particles start within this distance of the object
  int maxParticles = 200;
  Sprite sprite;
  int sortingOrder = 0;
  uint32_t randomSeed = 1;  // fixed, so every run looks the same

  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("speedVariation", speedVariation);
    v("startSize", startSize);
    v("endSizeFactor", endSizeFactor);
    v("startColor", startColor);
    v("endColor", endColor);
    v("gravity", gravity);
    v("rateOverTime", rateOverTime);
    v("burstCount", burstCount);
    v("angle", angle);
    v("spread", spread);
    v("shapeRadius", shapeRadius);
    v("maxParticles", maxParticles);
    v("sprite", sprite);
    v("sortingOrder", sortingOrder);
    v("randomSeed", randomSeed);
  }

  // Starts emitting from the beginning of a cycle (a playing system restarts its cycle).
  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // From Play until Stop, or until a non-looping cycle has ended and its particles died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  float time() const { return time_; }  // seconds into the current cycle
  size_t particleCount() const { return particles_.size(); }
  std::span<const Particle> particles() const { return particles_; }
  // Colour and size of a particle now, for drawing.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Random01();
  void Simulate(float dt);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  uint32_t rng_ = 1;
};

}  // namespace engine
