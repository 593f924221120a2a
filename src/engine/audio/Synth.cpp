#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kTwoPi = 6.2831853f;

float Shape(Synth::Wave w, float phase) {  // phase in cycles, 0..1
  switch (w) {
    case Synth::Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Synth::Wave::Square:
      return phase < 0.5f ? 0.7f : -0.7f;
    case Synth::Wave::Triangle:
      return 4 * std::abs(phase - 0.5f) - 1;
    case Synth::Wave::Saw:
      return 2 * phase - 1;
  }
  return 0;
}

// Envelope: a short attack, exponential decay, a release at the end so no tone clicks off.
float Envelope(float t, float duration, float attack, float release, float decay) {
  float e = attack > 0 ? std::min(1.0f, t / attack) : 1;
  if (decay > 0) e *= std::exp(-decay * t);
  if (release > 0 && t > duration - release) e *= std::max(0.0f, (duration - t) / release);
  return e;
}
}  // namespace

Synth::Synth(float seconds) : samples_(static_cast<size_t>(std::max(0.0f, seconds) * kRate)) {}

void Synth::Add(const Tone& t) {
  const auto first = static_cast<size_t>(t.start * kRate);
  const auto count = static_cast<size_t>(t.duration * kRate);
  float phase = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float s = static_cast<float>(i) / kRate;
    const float k = t.duration > 0 ? s / t.duration : 0;
    float f = t.glideTo > 0 ? t.frequency * std::pow(t.glideTo / t.frequency, k) : t.frequency;
    if (t.vibratoHz > 0) f *= 1 + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * s);
    phase += f / kRate;
    phase -= std::floor(phase);
    samples_[first + i] +=
        t.volume * Envelope(s, t.duration, t.attack, t.release, t.decay) * Shape(t.wave, phase);
  }
}

void Synth::Add(const Noise& n) {
  const auto first = static_cast<size_t>(n.start * kRate);
  const auto count = static_cast<size_t>(n.duration * kRate);
  float low = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    const float white = static_cast<float>(noiseState_ >> 8) / static_cast<float>(1u << 23) - 1;
    low = low * n.smoothing + white * (1 - n.smoothing);
    const float s = static_cast<float>(i) / kRate;
    samples_[first + i] += n.volume * Envelope(s, n.duration, 0.002f, 0.02f, n.decay) * low;
  }
}

std::vector<int16_t> Synth::ToMono16(float peak) const {
  float top = 0;
  for (float s : samples_) top = std::max(top, std::abs(s));
  const float gain = top > 0 ? peak / top : 0;
  std::vector<int16_t> out(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i] * gain, -1.0f, 1.0f) * 32767));
  return out;
}

}  // namespace engine
