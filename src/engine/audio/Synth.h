// A small additive synthesiser for the game's sounds: tones of a few wave
// shapes with a pitch glide, vibrato and a percussive or held envelope, and
// filtered noise, mixed into a mono buffer.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Synth {
 public:
  static constexpr int kRate = 44100;
  enum class Wave { Sine, Square, Triangle, Saw };
  struct Tone {
    float start = 0, duration = 0.1f;    // seconds
    float frequency = 440, glideTo = 0;  // Hz; glideTo 0 keeps the pitch
    Wave wave = Wave::Sine;
    float volume = 0.5f;
    float attack = 0.005f, release = 0.05f;  // seconds
    float decay = 0;                         // per second, exponential; 0 holds
    float vibratoHz = 0, vibratoDepth = 0;   // depth as a fraction of the pitch
  };
  struct Noise {
    float start = 0, duration = 0.1f;
    float volume = 0.5f;
    float smoothing = 0;  // 0 bright .. close to 1 dull (one-pole low pass)
    float decay = 8;
  };

  explicit Synth(float seconds);
  void Add(const Tone& t);
  void Add(const Noise& n);
  // 16-bit mono at kRate, with the peak brought to `peak` of full scale.
  std::vector<int16_t> ToMono16(float peak = 0.8f) const;
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  uint32_t noiseState_ = 0x12345678u;  // fixed seed: every run sounds the same
};

}  // namespace engine
