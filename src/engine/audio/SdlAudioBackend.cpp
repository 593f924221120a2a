#include "engine/audio/SdlAudioBackend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/SystemAllocations.h"
#include "engine/audio/Synth.h"

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
// The sound library ALSA writes its complaints (no sound card, say) straight
// to the terminal. SDL loads it on the fly, so it is asked for the same way:
// its lines go to the log file, and SDL's own message says why there is no
// sound.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log::Info(std::string("ALSA: ") + text);
}
#endif

void QuietAlsa() {
#ifndef __EMSCRIPTEN__  // a browser's sound has no ALSA behind it
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaToLog);
    return true;  // left loaded: the handler must outlive every ALSA call
  }();
  (void)done;
#endif
}

#ifdef __EMSCRIPTEN__
// A page's sound may start only once the player has touched it. SDL asks for
// it on the first touchstart and then stops listening, but browsers count a
// touch only once it ends: on a phone the sound would never start. So the
// page's audio is resumed on every event that counts, whenever it is held.
void ResumeOnPlayersTouch() {
  MAIN_THREAD_EM_ASM({
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    const resume = () => { if (context.state === 'suspended') context.resume().catch(() => {}); };
    for (const kind of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'])
      document.addEventListener(kind, resume, true);
  });
}
#endif

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::vector<SoundClip> clips, std::string* error) {
  int started = 0;
  QuietAlsa();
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
#ifdef __EMSCRIPTEN__
  ResumeOnPlayersTouch();
#endif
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
