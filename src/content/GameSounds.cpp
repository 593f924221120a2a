/*
 * Synthesises short effects and a music loop by layering tones and noise on a Synth of fixed
 * length, then turning the mix into 16-bit mono samples. One table pairs each clip name with the
 * function that builds it: GameSounds runs the whole table, GameSound only the entry asked for.
 * Nothing is cached here, so every call synthesises again.
 */
#include "content/GameSounds.h"

#include <cmath>
#include <functional>
#include <utility>

#include "engine/audio/Synth.h"

namespace content {
using namespace engine;
namespace {

using W = Synth::Wave;

// Equal temperament: 12 semitones double the frequency, so 0 gives 440 Hz, 12 gives 880, -12 gives
// 220 and 3 about 523.
float Note(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

std::vector<int16_t> Click() {
  Synth s(0.07f);
  s.Add(Synth::Tone{
      .duration = 0.06f, .frequency = 1400, .glideTo = 900, .volume = 0.6f, .attack = 0.001f, .decay = 60});
  s.Add(Synth::Noise{.duration = 0.015f, .volume = 0.3f, .decay = 200});
  return s.ToMono16(0.55f);
}

std::vector<int16_t> Snap() {
  Synth s(0.2f);
  s.Add(Synth::Tone{.duration = 0.15f,
                    .frequency = 320,
                    .glideTo = 110,
                    .wave = W::Triangle,
                    .volume = 0.8f,
                    .attack = 0.001f,
                    .decay = 18});
  // Starts 20 ms after the thud and ends at 0.14 s, inside the 0.2 s clip.
  s.Add(Synth::Tone{.start = 0.02f, .duration = 0.12f, .frequency = 880, .volume = 0.25f, .decay = 30});
  s.Add(Synth::Noise{.duration = 0.03f, .volume = 0.4f, .smoothing = 0.5f, .decay = 120});
  return s.ToMono16(0.75f);
}

// A soft, low two-note drop: the block goes back.
std::vector<int16_t> Revert() {
  Synth s(0.22f);
  s.Add(Synth::Tone{.duration = 0.09f,
                    .frequency = 330,
                    .glideTo = 260,
                    .wave = W::Triangle,
                    .volume = 0.55f,
                    .attack = 0.002f,
                    .decay = 25});
  // Enters at 0.08 s, 10 ms before the first note ends, so no gap opens between the two.
  s.Add(Synth::Tone{.start = 0.08f,
                    .duration = 0.13f,
                    .frequency = 220,
                    .glideTo = 160,
                    .wave = W::Triangle,
                    .volume = 0.55f,
                    .attack = 0.002f,
                    .decay = 22});
  return s.ToMono16(0.6f);
}

std::vector<int16_t> Lose() {
  Synth s(1.6f);
  const int notes[] = {-2, -3, -4};  // G4, F#4, F4, then a long sagging E4
  // Notes start at 0, 0.3 and 0.6 s and last 0.28 s, which leaves 20 ms between them; the third
  // ends at 0.88 s, just before the long one.
  for (int i = 0; i < 3; ++i)
    s.Add(Synth::Tone{.start = 0.3f * static_cast<float>(i),
                      .duration = 0.28f,
                      .frequency = Note(notes[i]),
                      .wave = W::Triangle,
                      .volume = 0.5f,
                      .attack = 0.02f,
                      .release = 0.06f});
  // 0.9 s plus 0.7 s fills the 1.6 s clip exactly, so a longer note needs a longer Synth too. It
  // slides two semitones, from about 330 Hz to 294.
  s.Add(Synth::Tone{.start = 0.9f,
                    .duration = 0.7f,
                    .frequency = Note(-5),
                    .glideTo = Note(-7),
                    .wave = W::Triangle,
                    .volume = 0.5f,
                    .attack = 0.02f,
                    .release = 0.2f,
                    .vibratoHz = 6,
                    .vibratoDepth = 0.015f});
  return s.ToMono16(0.7f);
}

std::vector<int16_t> Win() {
  Synth s(1.3f);
  const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const float t = 0.11f * static_cast<float>(i);
    // The first three notes outlast the 0.11 s between starts and so overlap into a chord. The
    // last starts at 0.33 s and ends at 1.23 s, inside the 1.3 s clip.
    const float len = i == 3 ? 0.9f : 0.3f;
    s.Add(Synth::Tone{.start = t,
                      .duration = len,
                      .frequency = Note(notes[i]),
                      .wave = W::Square,
                      .volume = 0.3f,
                      .decay = 3});
    // Doubles each note an octave higher, since 12 semitones are twice the frequency.
    s.Add(Synth::Tone{
        .start = t, .duration = len, .frequency = Note(notes[i] + 12), .volume = 0.2f, .decay = 5});
  }
  return s.ToMono16(0.75f);
}

std::vector<int16_t> Hit() {
  Synth s(0.3f);
  s.Add(Synth::Tone{
      .duration = 0.25f, .frequency = 180, .glideTo = 50, .volume = 0.9f, .attack = 0.001f, .decay = 14});
  s.Add(Synth::Noise{.duration = 0.12f, .volume = 0.6f, .smoothing = 0.3f, .decay = 35});
  return s.ToMono16(0.8f);
}

// Whole cycles of every component in the clip's length, so the loop has no seam.
std::vector<int16_t> Bee() {
  Synth s(1.0f);
  // In one second this makes 210 cycles and 8 vibrato swings. Attack and release are zero because
  // a fade would dip the buzz at every repeat.
  s.Add(Synth::Tone{.duration = 1.0f,
                    .frequency = 210,
                    .wave = W::Saw,
                    .volume = 0.4f,
                    .attack = 0,
                    .release = 0,
                    .vibratoHz = 8,
                    .vibratoDepth = 0.04f});
  // An octave up with the same vibrato, so both layers bend together; keep its values whole as
  // well.
  s.Add(Synth::Tone{.duration = 1.0f,
                    .frequency = 420,
                    .wave = W::Square,
                    .volume = 0.12f,
                    .attack = 0,
                    .release = 0,
                    .vibratoHz = 8,
                    .vibratoDepth = 0.04f});
  return s.ToMono16(0.5f);
}

std::vector<int16_t> Boom() {
  Synth s(1.0f);
  s.Add(Synth::Noise{.duration = 1.0f, .volume = 1.0f, .smoothing = 0.92f, .decay = 4.5f});
  s.Add(Synth::Tone{
      .duration = 0.6f, .frequency = 90, .glideTo = 35, .volume = 0.8f, .attack = 0.002f, .decay = 5});
  return s.ToMono16(0.9f);
}

// Sixteen seconds at 120 beats a minute: a bouncy bass, a light melody over
// four chords and a soft tick on the off-beats.
std::vector<int16_t> Music() {
  // 60 s / 120 beats is 0.5 s; 8 bars of 4 beats then fill the 16 s clip, so tempo, bar count and
  // length must change together.
  constexpr float kBeat = 0.5f;
  Synth s(16.0f);
  const int chords[4] = {-9, -4, -7, -2};  // C, F, A minor, G as roots below A4
  const int melody[32] = {3, 7,  10, 7,  12, 10, 7,  5, 8, 12, 15, 12, 10, 8, 7, 5,
                          7, 10, 12, 15, 14, 12, 10, 7, 5, 7,  10, 12, 10, 7, 5, 3};
  for (int bar = 0; bar < 8; ++bar) {
    const int root = chords[bar % 4];
    for (int beat = 0; beat < 4; ++beat) {
      const float t = static_cast<float>(bar * 4 + beat) * kBeat;
      // The bass sits an octave below the root and jumps up a fifth (7 semitones) on odd beats:
      // bar 0 alternates Note(-21), about 131 Hz, with Note(-14), about 196 Hz.
      s.Add(Synth::Tone{.start = t,
                        .duration = kBeat * 0.9f,
                        .frequency = Note(root - 12 + (beat % 2) * 7),
                        .wave = W::Triangle,
                        .volume = 0.35f,
                        .decay = 2});
      s.Add(Synth::Noise{.start = t + kBeat / 2, .duration = 0.05f, .volume = 0.05f, .decay = 80});
    }
    // Each step is a whole beat, so the 32 melody entries last exactly 8 bars. The final note
    // starts at 15.5 s and ends at 15.9 s, before the loop comes round.
    for (int half = 0; half < 4; ++half) {
      const int n = melody[(bar * 4 + half) % 32];
      s.Add(Synth::Tone{.start = (static_cast<float>(bar * 4 + half)) * kBeat,
                        .duration = kBeat * 0.8f,
                        .frequency = Note(n),
                        .wave = W::Square,
                        .volume = 0.12f,
                        .decay = 3});
    }
  }
  return s.ToMono16(0.45f);
}

// Holds function pointers, so no sound is made until one is called. Names must stay distinct, as
// GameSound stops at the first match.
const std::pair<const char*, std::vector<int16_t> (*)()> kSounds[] = {
    {"button_click", Click}, {"teris", Snap},    {"lose", Lose},   {"win", Win}, {"hit", Hit}, {"bee", Bee},
    {"boom", Boom},          {"revert", Revert}, {"music", Music},
};

}  // namespace

std::vector<SoundClip> GameSounds() {
  std::vector<SoundClip> out;
  for (auto [name, make] : kSounds) out.push_back({name, make()});
  return out;
}

SoundClip GameSound(const std::string& name) {
  for (auto [n, make] : kSounds)
    if (name == n) return {n, make()};
  return {name, {}};
}

}  // namespace content
