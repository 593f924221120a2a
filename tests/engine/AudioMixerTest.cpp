// The software mixer behind the window's sound, and its SDL2 device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/core/LogCapture.h"
#include "engine/audio/SdlAudioBackend.h"

namespace {

using namespace engine;

// A clip of `frames` samples at one level.
std::vector<int16_t> Level(int16_t level, int frames) { return std::vector<int16_t>(size_t(frames), level); }

// The next `frames` frames, each sounding alike on both channels.
std::vector<int> Pull(AudioMixer& mixer, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  std::vector<int> left;
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(out[size_t(i) * 2], out[size_t(i) * 2 + 1]) << "frame " << i;
    left.push_back(out[size_t(i) * 2]);
  }
  return left;
}

TEST(AudioMixer, VoicesAddUpAtTheirVolumesEndAtTheirClipsAndLoopsWrap) {
  const auto a = Level(1000, 3), b = Level(-400, 2);
  const std::vector<int16_t> ramp = {100, 200};
  AudioMixer mixer;
  const VoiceId once = mixer.Start(&a, 1.0f, false);
  const VoiceId half = mixer.Start(&b, 0.5f, false);
  const VoiceId loop = mixer.Start(&ramp, 1.0f, true);
  EXPECT_NE(once, half);
  EXPECT_EQ(Pull(mixer, 5), (std::vector<int>{900, 1000, 1100, 200, 100}));
  EXPECT_FALSE(mixer.IsPlaying(once));  // ended with its clip
  EXPECT_FALSE(mixer.IsPaused(once));
  EXPECT_TRUE(mixer.IsPlaying(loop));
  mixer.SetLoop(loop, false);  // plays on to the end of its clip
  EXPECT_EQ(Pull(mixer, 3), (std::vector<int>{200, 0, 0}));
  EXPECT_FALSE(mixer.IsPlaying(loop));

  const auto loud = Level(30000, 1);  // the sum is clamped, not wrapped
  mixer.Start(&loud, 1, false);
  mixer.Start(&loud, 1, false);
  EXPECT_EQ(Pull(mixer, 1), (std::vector<int>{32767}));
  mixer.Start(&loud, 7, false);  // volumes are 0..1
  EXPECT_EQ(Pull(mixer, 1), (std::vector<int>{30000}));
}

TEST(AudioMixer, PauseResumeStopAndPauseAllKeepEachVoicesOwnPause) {
  const auto clip = Level(100, 100);
  AudioMixer mixer;
  const VoiceId a = mixer.Start(&clip, 1, true), b = mixer.Start(&clip, 1, true);
  mixer.Pause(b);
  EXPECT_TRUE(mixer.IsPaused(b));
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(Pull(mixer, 1)[0], 100);
  mixer.PauseAll(true);
  EXPECT_EQ(Pull(mixer, 2), (std::vector<int>{0, 0}));
  EXPECT_TRUE(mixer.IsPlaying(a));  // held, not paused by the game
  mixer.PauseAll(false);
  EXPECT_EQ(Pull(mixer, 1)[0], 100);  // b stays paused
  mixer.Resume(b);
  mixer.SetVolume(a, 0.5f);
  EXPECT_EQ(Pull(mixer, 1)[0], 150);
  mixer.Stop(a);
  mixer.Stop(b);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_FALSE(mixer.IsPaused(b));
  EXPECT_EQ(Pull(mixer, 1)[0], 0);
  mixer.Stop(a);  // again, and unknown voices: nothing happens
  mixer.Pause(999);
  EXPECT_FALSE(mixer.IsPlaying(999));
}

TEST(SdlAudioBackend, PlaysNamedClipsOnTheDeviceAndWarnsOfUnknownOnes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  auto audio = SdlAudioBackend::Open({{"tick", Level(500, 44100)}}, &why);
  ASSERT_TRUE(audio) << why;
  LogCapture log;
  const VoiceId v = audio->Play(AudioClip{"tick"}, 1, false);
  EXPECT_NE(v, 0u);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Pause(v);
  EXPECT_TRUE(audio->IsPaused(v));
  audio->Stop(v);
  EXPECT_FALSE(audio->IsPaused(v));
  EXPECT_EQ(audio->Play(AudioClip{"nope"}, 1, true), 0u);
  EXPECT_TRUE(log.Contains("Audio: no sound is named nope"));
  EXPECT_EQ(audio->Play(AudioClip{}, 1, true), 0u);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
