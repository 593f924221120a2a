#include "app/AudioManager.h"

#include "app/PlayerDataService.h"
#include "engine/Fields.h"

GF_COMPONENT_FIELDS(AudioManager)

void AudioManager::Awake() {
  instance_.Reset(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AudioManager::Start() {}

bool AudioManager::CanPlay() { return instance_.get() && PlayerDataService::Instance()->enableSound; }

const engine::AudioClip* AudioManager::ClipOf(SoundFx soundName) const {
  const auto i = static_cast<size_t>(soundName);
  return i < clips.size() ? &clips[i] : nullptr;
}

void AudioManager::PlaySFX(SoundFx soundName) {
  if (!CanPlay()) return;
}

void AudioManager::PlayLoop(SoundFx soundName) {
  if (!CanPlay()) return;
}

void AudioManager::StopLoop() {
  if (!CanPlay()) return;
}

void AudioManager::SoundSettingChange() {}
