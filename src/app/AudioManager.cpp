#include "app/AudioManager.h"

#include "app/PlayerDataService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"

GF_COMPONENT_FIELDS(AudioManager)

namespace {
bool SoundOn() { return PlayerDataService::Instance()->enableSound; }
}  // namespace

void AudioManager::Awake() {
  instance_->Reset(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AudioManager::Start() {
  if (SoundOn() && bgM) bgM->Play();
}

// A value past the end gives null, and callers then play nothing: with seven clips, 6 is the last
// that finds one.
const engine::AudioClip* AudioManager::ClipOf(SoundFx soundName) const {
  const auto i = static_cast<size_t>(soundName);
  return i < clips.size() ? &clips[i] : nullptr;
}

bool AudioManager::CanPlay() { return Instance() && SoundOn(); }

void AudioManager::PlaySFX(SoundFx soundName) {
  if (!CanPlay()) return;
  AudioManager* self = Instance();
  if (const engine::AudioClip* clip = self->ClipOf(soundName); clip && self->sfx)
    self->sfx->PlayOneShot(*clip);
}

void AudioManager::PlayLoop(SoundFx soundName) {
  if (!CanPlay()) return;
  AudioManager* self = Instance();
  const engine::AudioClip* clip = self->ClipOf(soundName);
  if (!clip || !self->soundLoop) return;
  self->soundLoop->clip = *clip;
  self->soundLoop->Play();
}

void AudioManager::StopLoop() {
  // Whatever the switch: a loop paused by the switch must not come back in
  // the next level when sound is turned on again.
  if (AudioManager* self = Instance(); self && self->soundLoop) self->soundLoop->Stop();
}

void AudioManager::SoundSettingChange() {
  // Sound off silences the looping effect too (the bee's buzz after a lost
  // level); sound on lets it go on where it was.
  if (soundLoop) {
    if (!SoundOn() && soundLoop->isPlaying())
      soundLoop->Pause();
    else if (SoundOn() && soundLoop->isPaused())
      soundLoop->UnPause();
  }
  if (!bgM) return;
  const bool playing = bgM->isPlaying();
  if (SoundOn()) {
    if (playing)
      bgM->UnPause();
    else
      bgM->Play();
  } else {
    if (playing)
      bgM->Pause();
    else
      bgM->Stop();
  }
}
