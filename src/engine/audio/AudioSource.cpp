/*
 * Carries out a component's playback on the current back end, which is fetched at the time of use
 * because there may be none. voice_ is the handle of the clip started last, 0 when there is none,
 * while started_ and paused_ keep what was asked for. That lets a source played without a back end
 * be started later by StartOnNewBackend.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(AudioSource)

AudioBackend* AudioSource::Backend() {
  return AudioBackend::Current();
}

void AudioSource::Play() {
  AudioBackend* audio = Backend();
  if (voice_ && audio) audio->Stop(voice_);
  voice_ = 0;
  paused_ = false;
  // Set even without a back end, so isPlaying then answers true; a Play with no clip leaves the
  // source stopped.
  started_ = static_cast<bool>(clip);
  if (audio && clip) voice_ = audio->Play(clip, Audible(), loop_);
}

void AudioSource::StartOnNewBackend() {
  AudioBackend* audio = Backend();
  // A source that already holds a voice is left alone, so its clip cannot sound twice.
  if (!audio || !started_ || voice_ || !clip) return;
  voice_ = audio->Play(clip, Audible(), loop_);
  if (paused_ && voice_) audio->Pause(voice_);
}

void AudioSource::Pause() {
  if (paused_ || !started_) return;
  paused_ = true;
  if (AudioBackend* audio = Backend(); audio && voice_) audio->Pause(voice_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioBackend* audio = Backend(); audio && voice_) audio->Resume(voice_);
}

void AudioSource::Stop() {
  if (AudioBackend* audio = Backend(); audio && voice_) audio->Stop(voice_);
  voice_ = 0;
  paused_ = false;
  started_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!oneShot || mute_) return;
  if (AudioBackend* audio = Backend()) audio->PlayOneShot(oneShot, Mathf::Clamp01(volume_ * volumeScale));
}

bool AudioSource::isPlaying() const {
  if (paused_ || !started_) return false;
  AudioBackend* audio = Backend();
  if (!audio) return true;
  // A back end may refuse a clip by returning voice 0; the source then counts as started but not
  // playing.
  return voice_ && audio->IsPlaying(voice_);
}

void AudioSource::SetLoop(bool loop) {
  if (loop_ == loop) return;
  loop_ = loop;
  if (AudioBackend* audio = Backend(); audio && voice_) audio->SetLoop(voice_, loop_);
}

void AudioSource::SetVolume(float volume) {
  volume = Mathf::Clamp01(volume);
  if (volume_ == volume) return;
  volume_ = volume;
  // While muted only the field changes; SetMute(false) later sends the new volume through Audible.
  if (AudioBackend* audio = Backend(); audio && voice_ && !mute_) audio->SetVolume(voice_, volume_);
}

void AudioSource::SetMute(bool mute) {
  if (mute_ == mute) return;
  mute_ = mute;
  if (AudioBackend* audio = Backend(); audio && voice_) audio->SetVolume(voice_, Audible());
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
