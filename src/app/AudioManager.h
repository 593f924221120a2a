// Background music, one-shot effects and one looping effect for the whole run,
// silent while the player has sound switched off.
#pragma once
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "game/SoundFx.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Component {
  GF_COMPONENT(AudioManager)
 public:
  static AudioManager* Instance() { return instance_->get(); }

  engine::Ref<engine::AudioSource> bgM;        // music
  engine::Ref<engine::AudioSource> sfx;        // one-shots, overlapping
  engine::Ref<engine::AudioSource> soundLoop;  // one looping effect at a time
  // Effect clips by SoundFx value, at least seven, in the enumeration's order.
  std::vector<engine::AudioClip> clips;

  template <class V>
  void Fields(V& v) {
    v("bgM", bgM);
    v("sfx", sfx);
    v("soundLoop", soundLoop);
    v("clips", clips);
  }

  void Awake() override;
  void Start() override;

  static void PlaySFX(SoundFx soundName);
  static void PlayLoop(SoundFx soundName);
  static void StopLoop();
  // Applies the sound switch to the music at once (the settings popup flips it).
  void SoundSettingChange();

 private:
  static bool CanPlay();
  const engine::AudioClip* ClipOf(SoundFx soundName) const;
  static inline const engine::RunValue<engine::Ref<AudioManager>> instance_;
};
