// Where sounds are played: the SDL2_mixer device in the window build, or the
// RecordingAudioBackend that tests read. Sounds play on voices: a voice is
// one clip started once, which may loop, be paused, resumed and stopped.
// One-shots are fire and forget. Clips are named; the back end finds their
// samples. Volumes are 0..1.
#pragma once
#include <cstdint>

#include "engine/core/Assets.h"

namespace engine {

using VoiceId = uint32_t;  // 0 is no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // The back end the running engine plays through (none: silence).
  static AudioBackend* Current() { return current_; }
  static void SetCurrent(AudioBackend* backend) { current_ = backend; }
  // Starts the clip from its beginning on a new voice; 0 when it cannot play.
  virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
  // Ends the voice; its id is not used again.
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  // Sounding now: started, not paused, not stopped and (when not looping) not at its end.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Plays the clip once over whatever else plays.
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // Holds or releases every voice at once (the window losing and regaining focus).
  virtual void PauseAll(bool paused) = 0;
 private:
  static inline AudioBackend* current_ = nullptr;
};

}  // namespace engine
