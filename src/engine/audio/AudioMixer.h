// The game's own software mixer: voices of 16-bit mono clips summed into
// both channels of the stereo buffer the audio device asks for. The game
// thread starts and changes voices; the device's thread calls Mix. A voice
// is one clip started once; it may loop, be paused, resumed and stopped, and
// it ends by itself at the end of a clip it does not loop.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioMixer {
 public:
  // `pcm` is mono and must outlive the voice (the back end owns
  // its clips for its whole life). Volume is 0..1. Never 0.
  VoiceId Start(const std::vector<int16_t>* pcm, float volume, bool loop);
  void Stop(VoiceId voice);
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  void SetVolume(VoiceId voice, float volume);
  // Takes effect where the voice is: a looping voice told to stop looping
  // plays on to the end of its clip.
  void SetLoop(VoiceId voice, bool loop);
  bool IsPlaying(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;
  // Holds every voice; on release, voices paused on their own stay paused.
  void PauseAll(bool paused);

  // Fills `frames` stereo frames (silence where nothing sounds).
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    VoiceId id;
    const std::vector<int16_t>* pcm;
    size_t at;  // next sample (a frame: mono)
    float volume;
    bool loop;
    bool paused;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // sounding or paused; ended ones are dropped
  std::vector<int32_t> sum_;
  VoiceId next_ = 1;
  bool allPaused_ = false;
};

}  // namespace engine
