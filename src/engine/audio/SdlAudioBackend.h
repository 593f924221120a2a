// Plays the game's synthesised sounds on SDL2's audio device through our own
// AudioMixer. Every clip is made once at start-up and kept in memory.
#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundClip.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // None, with the reason in `error`, when no audio device opens. The clips
  // (the game's content) may be made on another thread beforehand: start-up is quicker so.
  static std::unique_ptr<SdlAudioBackend> Open(std::vector<SoundClip> clips, std::string* error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override { mixer_.Stop(voice); }
  void Pause(VoiceId voice) override { mixer_.Pause(voice); }
  void Resume(VoiceId voice) override { mixer_.Resume(voice); }
  void SetVolume(VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }
  void SetLoop(VoiceId voice, bool loop) override { mixer_.SetLoop(voice, loop); }
  bool IsPlaying(VoiceId voice) const override { return mixer_.IsPlaying(voice); }
  bool IsPaused(VoiceId voice) const override { return mixer_.IsPaused(voice); }
  void PlayOneShot(const AudioClip& clip, float volume) override { Play(clip, volume, false); }
  void PauseAll(bool paused) override { mixer_.PauseAll(paused); }

 private:
  SdlAudioBackend() = default;
  static void Fill(void* self, Uint8* stream, int bytes);

  std::map<std::string, std::vector<int16_t>> clips_;
  AudioMixer mixer_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace engine
