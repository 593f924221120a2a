/*
 * Writes down tones and noises as pieces, then computes their samples when asked. Add fixes each
 * piece's place in the sound; Start makes a fresh running state for every piece, and Mix advances
 * those states block by block. Blocks must therefore be mixed in order and without gaps.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr size_t kBlock = 4096;  // samples mixed at a time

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

uint32_t NextNoise(uint32_t state) { return state * 1664525u + 1013904223u; }
}  // namespace

Synth::Synth(float seconds) : length_(static_cast<size_t>(std::max(0.0f, seconds) * kRate)) {}

// The piece is cut to the sound's length: in a 1 s sound, a tone at 0.75 s lasting 0.5 s starts at
// sample 33075 and keeps 11025 of its 22050 samples. One starting past the end keeps none.
void Synth::Add(const Tone& t) {
  Piece p{t, static_cast<size_t>(t.start * kRate), static_cast<size_t>(t.duration * kRate)};
  p.count = p.first < length_ ? std::min(p.count, length_ - p.first) : 0;
  pieces_.push_back(p);
}

void Synth::Add(const Noise& n) {
  // The generator's state is saved before the loop below moves it on, so Mix can produce this
  // noise again on each pass.
  Piece p{n, static_cast<size_t>(n.start * kRate), static_cast<size_t>(n.duration * kRate), noiseState_};
  p.count = p.first < length_ ? std::min(p.count, length_ - p.first) : 0;
  // The generator runs on through the noises in the order added.
  for (size_t i = 0; i < p.count; ++i) noiseState_ = NextNoise(noiseState_);
  pieces_.push_back(p);
}

// The states match pieces_ by index, so no piece may be added while they are in use.
std::vector<Synth::Running> Synth::Start() const {
  std::vector<Running> at(pieces_.size());
  for (size_t k = 0; k < pieces_.size(); ++k) at[k].noise = pieces_[k].noiseState;
  return at;
}

void Synth::Mix(size_t from, size_t n, float* out, std::vector<Running>& at) const {
  for (size_t k = 0; k < pieces_.size(); ++k) {
    const Piece& p = pieces_[k];
    Running& r = at[k];
    // This piece's samples within the block, from where it stopped.
    const size_t end = std::min(p.count, from + n > p.first ? from + n - p.first : 0);
    if (const Tone* t = std::get_if<Tone>(&p.what)) {
      for (size_t i = r.done; i < end; ++i) {
        const float s = static_cast<float>(i) / kRate;
        const float k01 = t->duration > 0 ? s / t->duration : 0;
        // The glide moves by equal ratios: from 440 to 880 Hz, the halfway pitch is about 622 Hz.
        float f = t->glideTo > 0 ? t->frequency * std::pow(t->glideTo / t->frequency, k01) : t->frequency;
        if (t->vibratoHz > 0) f *= 1 + t->vibratoDepth * std::sin(kTwoPi * t->vibratoHz * s);
        // Phase is accumulated rather than worked out from the time, so a changing pitch causes no
        // jump in the wave. Dropping whole cycles keeps it in the range Shape expects.
        r.phase += f / kRate;
        r.phase -= std::floor(r.phase);
        // With from at 4096 and a piece starting at 5000, its first sample lands at out[904].
        out[p.first + i - from] +=
            t->volume * Envelope(s, t->duration, t->attack, t->release, t->decay) * Shape(t->wave, r.phase);
      }
    } else {
      const Noise& z = std::get<Noise>(p.what);
      for (size_t i = r.done; i < end; ++i) {
        r.noise = NextNoise(r.noise);
        // The top 24 bits, divided by 2^23 and less 1, give -1 to just under 1.
        const float white = static_cast<float>(r.noise >> 8) / static_cast<float>(1u << 23) - 1;
        r.low = r.low * z.smoothing + white * (1 - z.smoothing);
        const float s = static_cast<float>(i) / kRate;
        out[p.first + i - from] += z.volume * Envelope(s, z.duration, 0.002f, 0.02f, z.decay) * r.low;
      }
    }
    r.done = std::max(r.done, end);
  }
}

std::vector<float> Synth::Samples() const {
  std::vector<float> out(length_);
  std::vector<Running> at = Start();
  Mix(0, length_, out.data(), at);
  return out;
}

std::vector<int16_t> Synth::ToMono16(float peak) const {
  std::vector<float> block(kBlock);
  float top = 0;
  std::vector<Running> at = Start();
  for (size_t from = 0; from < length_; from += kBlock) {
    const size_t n = std::min(kBlock, length_ - from);
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    Mix(from, n, block.data(), at);
    for (size_t i = 0; i < n; ++i) top = std::max(top, std::abs(block[i]));
  }
  // A mix peaking at 0.5 with peak 0.8 gets gain 1.6. A silent or empty mix gets 0, avoiding a
  // division by zero.
  const float gain = top > 0 ? peak / top : 0;
  std::vector<int16_t> out(length_);
  // The second pass needs fresh states: with the old ones every piece would already be finished
  // and the result silent.
  at = Start();
  for (size_t from = 0; from < length_; from += kBlock) {
    const size_t n = std::min(kBlock, length_ - from);
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    Mix(from, n, block.data(), at);
    for (size_t i = 0; i < n; ++i)
      out[from + i] = static_cast<int16_t>(std::lround(std::clamp(block[i] * gain, -1.0f, 1.0f) * 32767));
  }
  return out;
}

}  // namespace engine
