// An audio back end that plays nothing and records every call, for tests and
// the headless runner. Voices keep their state (playing, paused, stopped); a
// non-looping voice ends after its clip's length when one was given with
// SetClipLength (real time, which the headless runner steps with the frames),
// otherwise it plays until stopped.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioCall {
  enum class Kind { Play, Stop, Pause, Resume, SetVolume, SetLoop, PlayOneShot, PauseAll };
  Kind kind;
  VoiceId voice = 0;
  std::string clip;  // the voice's clip for voice calls
  float volume = 0;
  bool flag = false;  // loop for Play and SetLoop, paused for PauseAll
  int64_t frame = 0;

  // One line, e.g. "play music loop 0.5 #1", "oneshot click 1", "pause music #1".
  std::string Text() const;
};

class RecordingAudioBackend : public AudioBackend {
 public:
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

  void SetClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  const std::vector<AudioCall>& calls() const { return calls_; }
  std::vector<std::string> Texts() const;
  // Calls of a kind, for one clip or (empty) any.
  int Count(AudioCall::Kind kind, std::string_view clip = {}) const;
  // Clips started (Play and PlayOneShot), in order.
  std::vector<std::string> Started() const;
  void Clear() { calls_.clear(); }

 private:
  struct Voice {
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    bool stopped = false;
    double played = 0;     // seconds played before the last resume
    double resumedAt = 0;  // real time of the last start or resume
  };
  double Now() const;
  double Played(const Voice& v) const;
  void Record(AudioCall::Kind kind, VoiceId voice, std::string clip, float volume, bool flag);
  const Voice* Find(VoiceId voice) const;

  std::vector<AudioCall> calls_;
  std::map<VoiceId, Voice> voices_;
  std::map<std::string, double, std::less<>> lengths_;
  VoiceId next_ = 1;
  bool allPaused_ = false;
};

}  // namespace engine
