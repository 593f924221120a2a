// A small additive synthesiser for the game's sounds: tones of a few wave
// shapes with a pitch glide, vibrato and a percussive or held envelope, and
// filtered noise, mixed into a mono buffer.
//
// What is added is written down and mixed only when the sound is asked for,
// a block of samples at a time, twice: once for the mix's peak, then for the
// samples brought to it. The whole mix as floats (16 s of music: 2.8 MB, on
// top of its 16-bit samples) was the largest thing made at the start's peak.
// Each block adds every piece in the order added, from where its last block
// left it, so the samples are the very ones of mixing all at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <variant>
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
  // The mix as it is, every sample.
  std::vector<float> Samples() const;

 private:
  // A piece as added, and where its samples fall.
  struct Piece {
    std::variant<Tone, Noise> what;
    size_t first = 0, count = 0;  // samples, cut to the sound's length
    uint32_t noiseState = 0;      // a noise's generator where it starts
  };
  // Where a piece is within its samples.
  struct Running {
    size_t done = 0;
    float phase = 0;  // a tone's, in cycles
    uint32_t noise = 0;
    float low = 0;  // a noise's filter
  };
  // Samples [from, from + n) of the mix added into `out`, each piece going on from `at`.
  void Mix(size_t from, size_t n, float* out, std::vector<Running>& at) const;
  std::vector<Running> Start() const;

  size_t length_;
  std::vector<Piece> pieces_;
  uint32_t noiseState_ = 0x12345678u;  // fixed seed: every run sounds the same
};

}  // namespace engine
