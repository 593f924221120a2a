/*
 * Checks the game's generated sounds by measuring their samples, without a sound device. The first
 * tests ask GameSound for clips by name and look at length, peak and ends. The later ones build
 * mixes in a Synth and check the 16-bit samples of ToMono16 against the float mix from Samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/GameSounds.h"
#include "engine/audio/Synth.h"

namespace {

using namespace engine;
using namespace content;

float Seconds(const SoundClip& c) { return static_cast<float>(c.pcm.size()) / Synth::kRate; }

TEST(GameSounds, EveryEffectAndTheMusicAreAudibleAndSized) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"button_click", 0.03f, 0.2f}, {"teris", 0.1f, 0.4f},  {"lose", 0.8f, 2.5f},
                        {"win", 0.8f, 2.0f},           {"hit", 0.1f, 0.6f},    {"bee", 0.5f, 2.0f},
                        {"boom", 0.5f, 1.5f},          {"revert", 0.1f, 0.4f}, {"music", 10, 30}};
  for (const Case& c : cases) {
    const SoundClip clip = GameSound(c.name);
    EXPECT_GE(Seconds(clip), c.minSeconds) << c.name;
    EXPECT_LE(Seconds(clip), c.maxSeconds) << c.name;
    int peak = 0;
    // Widened to int before abs, since -32768 has no positive counterpart in 16 bits.
    for (int16_t s : clip.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << c.name << " is too quiet";
    EXPECT_LT(peak, 32767) << c.name << " clips";
  }
  EXPECT_TRUE(GameSound("no_such_sound").pcm.empty());
  // One for each row of cases above: a sound added to the game needs a row there too.
  EXPECT_EQ(GameSounds().size(), 9u);
}

TEST(GameSounds, LoopsJoinWithoutAClickAndEffectsEndInSilence) {
  for (const char* name : {"bee", "music"}) {
    const SoundClip clip = GameSound(name);
    const int first = clip.pcm.front(), last = clip.pcm.back();
    // A loop goes from its last sample straight to its first, so the two must lie close together.
    EXPECT_LT(std::abs(first - last), 3000) << name << " jumps where it repeats";
  }
  for (const char* name : {"button_click", "teris", "lose", "win", "hit", "boom", "revert"}) {
    const SoundClip clip = GameSound(name);
    EXPECT_LT(std::abs(static_cast<int>(clip.pcm.back())), 400) << name << " ends with a click";
  }
}

TEST(Synth, TonesGlideAndTheMixIsNormalisedToThePeak) {
  Synth s(0.5f);
  // A volume of 3 is far above full scale, so the mix has to be scaled down to reach the peak
  // checked at the end.
  s.Add(Synth::Tone{
      .duration = 0.5f, .frequency = 100, .glideTo = 400, .volume = 3, .attack = 0, .release = 0});
  // Zero crossings count the pitch: about (100 + 400) / 2 * 0.5 s * 2 crossings a cycle, give or take the
  // curve.
  int crossings = 0;
  const auto x = s.Samples();
  for (size_t i = 1; i < x.size(); ++i) crossings += (x[i - 1] < 0) != (x[i] < 0);
  // A tone that stayed at 100 Hz would give about 100 crossings and one at 400 Hz about 400; both
  // fall outside the bounds.
  EXPECT_GT(crossings, 150);
  EXPECT_LT(crossings, 260);
  const auto pcm = s.ToMono16(0.5f);
  EXPECT_EQ(pcm.size(), x.size());
  int peak = 0;
  for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(peak, 16384, 200);
}

// The 16-bit samples are mixed a block at a time: pieces crossing the
// blocks' edges (a gliding tone, two noises one after the other, one
// filtered) go on exactly where they stopped, as in the whole mix at once.
TEST(Synth, MixedABlockAtATimeItIsTheWholeMix) {
  Synth s(0.4f);
  s.Add(Synth::Tone{.start = 0.01f,
                    .duration = 0.3f,
                    .frequency = 220,
                    .glideTo = 660,
                    .vibratoHz = 6,
                    .vibratoDepth = 0.02f});
  s.Add(Synth::Noise{.start = 0.05f, .duration = 0.2f, .volume = 0.3f, .smoothing = 0.7f});
  s.Add(Synth::Noise{.start = 0.2f, .duration = 0.5f, .volume = 0.2f});  // cut at the sound's end
  // Runs from 0.39 s to 0.49 s in a sound of 0.4 s, so it is cut after a tenth of its length.
  s.Add(Synth::Tone{.start = 0.39f, .duration = 0.1f, .frequency = 880, .wave = Synth::Wave::Saw});
  const std::vector<float> whole = s.Samples();
  float top = 0;
  for (float v : whole) top = std::max(top, std::abs(v));
  // The gain ToMono16 has to arrive at as well: the loudest sample of the whole mix lands on 0.7.
  const float gain = 0.7f / top;
  const std::vector<int16_t> pcm = s.ToMono16(0.7f);
  ASSERT_EQ(pcm.size(), whole.size());
  int differing = 0;
  for (size_t i = 0; i < whole.size(); ++i)
    differing +=
        pcm[i] != static_cast<int16_t>(std::lround(std::clamp(whole[i] * gain, -1.0f, 1.0f) * 32767));
  EXPECT_EQ(differing, 0);
}

}  // namespace
