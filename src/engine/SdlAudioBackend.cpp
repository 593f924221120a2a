/*
 * Plays clips on mixer channels and maps voice ids to those channels. Open starts the device and
 * wraps the samples in chunks; Play and PlayOneShot take a channel from StartChannel and then
 * record who owns it. voices_ tells which channel a voice took, channelVoice_ which voice holds a
 * channel now. Live compares the two, so an old id cannot touch a channel that has passed to
 * another sound.
 */
#include "engine/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/sound/Synth.h"

namespace engine {
namespace {
constexpr int kChannels = 32;
// Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and so 90.
int MixVolume(float v) { return static_cast<int>(Mathf::Clamp01(v) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::vector<SoundClip> clips, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("the audio system does not start: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(Synth::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("no audio device opens: ") + Mix_GetError();
    // No object exists yet whose destructor would undo the subsystem start.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> audio(new SdlAudioBackend());
  Mix_AllocateChannels(kChannels);
  audio->channelVoice_.assign(kChannels, 0);
  for (SoundClip& s : clips) {
    Clip& c = audio->clips_[s.name];
    // The chunk points at these samples without copying them, so they move to their final place
    // first. Map nodes stay put when more clips are added.
    c.pcm = std::move(s.pcm);
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
  }
  return audio;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Channels stop before their chunks are freed, and chunks go before the device closes. The
  // samples outlive both, as members are destroyed after this body.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : clips_)
    Mix_FreeChunk(c.chunk);  // the samples are ours; the chunk is only their wrapper
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkOf(const AudioClip& clip) {
  auto it = clips_.find(clip.name);
  if (it != clips_.end()) return it->second.chunk;
  // An empty name means no clip was set, which is silent; an unknown name is logged.
  if (!clip.name.empty()) Log::Warning("Audio: no sound is named " + clip.name);
  return nullptr;
}

int SdlAudioBackend::StartChannel(Mix_Chunk* chunk, float volume, bool loop) {
  if (!chunk) return -1;
  // Channel -1 asks for the first free one; a repeat count of -1 loops without end and 0 plays
  // once.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {  // every channel busy: make room rather than drop the sound
    // An argument of -1 only returns the count. Doubling takes 32 channels to 64, and
    // channelVoice_ grows along so that every channel number stays a valid index.
    const int n = Mix_AllocateChannels(-1);
    Mix_AllocateChannels(n * 2);
    channelVoice_.resize(static_cast<size_t>(n) * 2, 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
  }
  Mix_Volume(channel, MixVolume(volume));
  // A sound started while everything is held waits for PauseAll(false).
  if (allPaused_) Mix_Pause(channel);
  return channel;
}

VoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* chunk = ChunkOf(clip);
  const int channel = StartChannel(chunk, volume, loop);
  if (channel < 0) return 0;
  const VoiceId id = nextVoice_++;
  voices_[id] = {channel, chunk, loop, false};
  // The channel was free, so its former voice has ended; erasing it here keeps voices_ from
  // collecting finished entries.
  if (VoiceId old = channelVoice_[static_cast<size_t>(channel)]) voices_.erase(old);
  channelVoice_[static_cast<size_t>(channel)] = id;
  return id;
}

void SdlAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  const int channel = StartChannel(ChunkOf(clip), volume, false);
  if (channel < 0) return;
  if (VoiceId old = channelVoice_[static_cast<size_t>(channel)]) voices_.erase(old);
  // With owner 0, the id of the voice that had this channel before no longer controls it.
  channelVoice_[static_cast<size_t>(channel)] = 0;
}

const SdlAudioBackend::Voice* SdlAudioBackend::Live(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  const Voice& v = it->second;
  if (channelVoice_[static_cast<size_t>(v.channel)] != voice) return nullptr;
  return &v;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  if (const Voice* v = Live(voice)) {
    Mix_HaltChannel(v->channel);
    channelVoice_[static_cast<size_t>(v->channel)] = 0;
  }
  // Erased even when not live, which clears the entry of a voice that has lost its channel.
  voices_.erase(voice);
}

void SdlAudioBackend::Pause(VoiceId voice) {
  if (const Voice* v = Live(voice)) {
    Mix_Pause(v->channel);
    voices_[voice].paused = true;
  }
}

void SdlAudioBackend::Resume(VoiceId voice) {
  if (const Voice* v = Live(voice)) {
    // During a global hold only the flag changes; PauseAll(false) then starts the channel again.
    if (!allPaused_) Mix_Resume(v->channel);
    voices_[voice].paused = false;
  }
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (const Voice* v = Live(voice)) Mix_Volume(v->channel, MixVolume(volume));
}

// The mixer fixes the repeat count when a channel starts, so a change on a
// sounding voice starts its clip again with the new setting.
void SdlAudioBackend::SetLoop(VoiceId voice, bool loop) {
  const Voice* v = Live(voice);
  if (!v || v->loop == loop) return;
  Voice& w = voices_[voice];
  w.loop = loop;
  // A clip that has ended is not started again; only its stored setting changes.
  if (!Mix_Playing(w.channel)) return;
  // Passing -1 reads the volume without changing it, so it can be applied to the restarted
  // channel.
  const int volume = Mix_Volume(w.channel, -1);
  Mix_PlayChannel(w.channel, w.chunk, loop ? -1 : 0);
  Mix_Volume(w.channel, volume);
  if (w.paused || allPaused_) Mix_Pause(w.channel);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Live(voice);
  // Mix_Playing also counts paused channels, hence the separate flag. A global hold does not set
  // that flag, so a held voice still reports playing.
  return v && !v->paused && Mix_Playing(v->channel) != 0;
}

bool SdlAudioBackend::IsPaused(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && v->paused && Mix_Playing(v->channel) != 0;
}

void SdlAudioBackend::PauseAll(bool paused) {
  if (paused == allPaused_) return;
  allPaused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  // Voices paused on their own stay paused.
  for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    // Voice ids start at 1, so owner 0 finds no entry and one-shot channels are resumed too.
    auto it = voices_.find(channelVoice_[ch]);
    if (it == voices_.end() || !it->second.paused) Mix_Resume(static_cast<int>(ch));
  }
}

}  // namespace engine
