#include "engine/audio/SdlAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/SystemAllocations.h"
#include "engine/audio/Synth.h"

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::vector<SoundClip> clips, std::string* error) {
  int started = 0;
  {
    SystemAllocations system;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  if (started != 0) {
    if (error) *error = std::string("the audio system does not start: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> audio(new SdlAudioBackend());
  for (SoundClip& s : clips) audio->clips_[s.name] = std::move(s.pcm);
  // The device takes our format; SDL converts where the hardware differs.
  SDL_AudioSpec want{};
  want.freq = Synth::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::Fill;
  want.userdata = audio.get();
  {
    SystemAllocations system;
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  if (audio->device_ == 0) {
    if (error) *error = std::string("no audio device opens: ") + SDL_GetError();
    audio.reset();  // before the subsystem goes
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  SystemAllocations system;
  SDL_CloseAudioDevice(device_);  // stops the callback before the clips go
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, Uint8* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                                                  bytes / static_cast<int>(2 * sizeof(int16_t)));
}

VoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  auto it = clips_.find(clip.name);
  if (it == clips_.end()) {
    if (!clip.name.empty()) Log::Warning("Audio: no sound is named " + clip.name);
    return 0;
  }
  return mixer_.Start(&it->second, volume, loop);
}

}  // namespace engine
