/*
 * Keeps a list of voices and adds them into the device's stereo buffer. Every public method takes
 * the same mutex, because voices are changed on one thread while Mix runs on another. An id no
 * longer in the list is ignored by the setters and gives false from the queries.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

VoiceId AudioMixer::Start(const std::vector<int16_t>* pcm, float volume, bool loop) {
  std::lock_guard lock(mutex_);
  const VoiceId id = next_++;
  voices_.push_back({id, pcm, 0, Mathf::Clamp01(volume), loop, false});
  return id;
}

// Takes no lock, so the caller must hold mutex_. The pointer is good only until voices_ next grows
// or shrinks.
AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
  return it == voices_.end() ? nullptr : &*it;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
  return const_cast<AudioMixer*>(this)->Find(voice);
}

void AudioMixer::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::Pause(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->paused = true;
}

void AudioMixer::Resume(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->paused = false;
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->volume = Mathf::Clamp01(volume);
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->loop = loop;
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && !v->paused;
}

bool AudioMixer::IsPaused(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && v->paused;
}

void AudioMixer::PauseAll(bool paused) {
  std::lock_guard lock(mutex_);
  allPaused_ = paused;
}

void AudioMixer::Mix(int16_t* out, int frames) {
  const size_t n = static_cast<size_t>(frames) * 2;
  std::lock_guard lock(mutex_);
  sum_.assign(n, 0);
  if (!allPaused_) {
    for (Voice& v : voices_) {
      if (v.paused) continue;
      const std::vector<int16_t>& pcm = *v.pcm;
      // Volume is already clamped, so gain is 0..256. At volume 0.5 it is 128, and a sample of
      // 10000 adds 1280000, which the final shift by 8 turns into 5000.
      const int32_t gain = static_cast<int32_t>(v.volume * 256 + 0.5f);  // 8.8 fixed point
      for (size_t i = 0; i < n && v.at < pcm.size(); i += 2) {
        const int32_t s = pcm[v.at++] * gain;
        sum_[i] += s;
        sum_[i + 1] += s;
        // Wrapping at once keeps a looping voice from ever resting at its end, where the erase
        // below would drop it.
        if (v.at == pcm.size() && v.loop) v.at = 0;
      }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.pcm->size(); });
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i] >> 8, -32768, 32767));
}

}  // namespace engine
