// Plays the game's synthesised sounds on the SDL2_mixer device. Every clip is
// made once at start-up and kept in memory; a voice is one mixer channel
// playing one clip.
#pragma once
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/sound/GameSounds.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // None, with the reason in `error`, when no audio device opens. The clips
  // (GameSounds()) may be made on another thread beforehand: start-up is quicker so.
  static std::unique_ptr<SdlAudioBackend> Open(std::vector<SoundClip> clips, std::string* error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void PlayOneShot(const AudioClip& clip, float volume) override;
  void PauseAll(bool paused) override;

 private:
  struct Clip {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    bool paused = false;
  };
  SdlAudioBackend() = default;
  Mix_Chunk* ChunkOf(const AudioClip& clip);
  int StartChannel(Mix_Chunk* chunk, float volume, bool loop);
  // The voice while it still owns its channel; a finished one-off clip's
  // channel may have been handed to another sound since.
  const Voice* Live(VoiceId voice) const;

  std::map<std::string, Clip> clips_;
  std::map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelVoice_;  // channel → voice that owns it (0: a one-shot or none)
  VoiceId nextVoice_ = 1;
  bool allPaused_ = false;
};

}  // namespace engine
