// Plays a clip on the engine's audio back end: the music, a looping effect, or
// one-shots that overlap freely. Play starts the clip from its beginning
// (stopping what the source played); Pause holds it and UnPause goes on; a
// paused source is not playing. Muting keeps the clip running silently, and
// one-shots asked for while muted are dropped. With playOnAwake the source
// starts whenever it is enabled; disabling or destroying it stops it. Without
// an audio back end the source keeps its state and plays nothing.
#pragma once
#include "engine/core/Assets.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  GF_COMPONENT(AudioSource)
 public:
  AudioClip clip;
  bool playOnAwake = true;

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("loop", loop_);
    v("volume", volume_);
    v("mute", mute_);
    v("playOnAwake", playOnAwake);
  }

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  bool isPlaying() const;
  bool isPaused() const { return voice_ != 0 && paused_; }

  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // A back end came while the source was playing (or paused) without one:
  // the clip starts on it from its beginning.
  void StartOnNewBackend();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static AudioBackend* Backend();
  float Audible() const { return mute_ ? 0 : volume_; }

  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = 0;
  bool paused_ = false;
  bool started_ = false;  // played and not stopped (for the back-end-less case)
};

}  // namespace engine
