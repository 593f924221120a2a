/*
 * Simulates voices against the real-time clock and logs the calls made on them. voices_ holds the
 * state of each voice until Stop erases it, so one that has run out its length still takes calls;
 * calls naming an unknown voice change nothing and are not logged. A voice's playing time is
 * banked in `played` while it is held, and counted on from `resumedAt` while it runs.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <fmt/format.h>

#include "engine/core/Time.h"

namespace engine {

std::string AudioCall::Text() const {
  switch (kind) {
    case Kind::Play:
      return fmt::format("play {} {} {:g} #{}", clip, flag ? "loop" : "once", volume, voice);
    case Kind::Stop:
      return fmt::format("stop {} #{}", clip, voice);
    case Kind::Pause:
      return fmt::format("pause {} #{}", clip, voice);
    case Kind::Resume:
      return fmt::format("resume {} #{}", clip, voice);
    case Kind::SetVolume:
      return fmt::format("volume {} {:g} #{}", clip, volume, voice);
    case Kind::SetLoop:
      return fmt::format("loop {} {} #{}", clip, flag ? "on" : "off", voice);
    case Kind::PlayOneShot:
      return fmt::format("oneshot {} {:g}", clip, volume);
    case Kind::PauseAll:
      return flag ? "pause all" : "resume all";
  }
  // Reached only by a value outside the enum, since every named kind returns above.
  return "?";
}

double RecordingAudioBackend::Now() const { return Time::realtimeAsDouble(); }

double RecordingAudioBackend::Played(const Voice& v) const {
  // With 2 seconds banked, a resume at 10 and the clock at 13, a running voice has played 5. For a
  // held voice `resumedAt` is out of date, so only the banked time counts.
  return v.paused || allPaused_ ? v.played : v.played + (Now() - v.resumedAt);
}

void RecordingAudioBackend::Record(AudioCall::Kind kind, VoiceId voice, std::string clip, float volume,
                                   bool flag) {
  calls_.push_back({kind, voice, std::move(clip), volume, flag, Time::frameCount()});
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

VoiceId RecordingAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  if (!clip) return 0;
  const VoiceId id = next_++;
  // The last two values start the timing: nothing banked, running from now. Under PauseAll that
  // start is replaced on release, so the wait is not counted.
  voices_[id] = Voice{clip.name, volume, loop, false, false, 0, Now()};
  Record(AudioCall::Kind::Play, id, clip.name, volume, loop);
  return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Recorded before the erase, because the clip's name is read from the entry.
  Record(AudioCall::Kind::Stop, voice, it->second.clip, 0, false);
  voices_.erase(it);  // stopped voices are gone, as on a device
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (!v.paused) {
    // Must come before the flag is set: Played returns only the banked time for a paused voice,
    // and the stretch since the last resume would be lost. A second Pause is logged but banks
    // nothing more.
    v.played = Played(v);
    v.paused = true;
  }
  Record(AudioCall::Kind::Pause, voice, v.clip, 0, false);
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (v.paused) {
    v.paused = false;
    // The time spent paused is left out by counting afresh from here. If everything is still held
    // by PauseAll, its release moves this start again.
    v.resumedAt = Now();
  }
  Record(AudioCall::Kind::Resume, voice, v.clip, 0, false);
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  Record(AudioCall::Kind::SetVolume, voice, it->second.clip, volume, false);
}

void RecordingAudioBackend::SetLoop(VoiceId voice, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.loop = loop;
  Record(AudioCall::Kind::SetLoop, voice, it->second.clip, 0, loop);
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v || v->paused || allPaused_) return false;
  if (v->loop) return true;
  auto len = lengths_.find(v->clip);
  // The end itself counts as ended: a clip of 2 seconds is no longer playing once 2 seconds have
  // been played.
  return len == lengths_.end() || Played(*v) < len->second;
}

bool RecordingAudioBackend::IsPaused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->paused;
}

void RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  // One-shots get voice 0 and no entry in voices_, so they cannot be stopped or queried
  // afterwards.
  if (clip) Record(AudioCall::Kind::PlayOneShot, 0, clip.name, volume, false);
}

void RecordingAudioBackend::PauseAll(bool paused) {
  // A repeated call must not go through: pausing twice would bank the same stretch twice. It is
  // not logged either.
  if (paused == allPaused_) return;
  // One reading of the clock for the whole loop, so the voices are held or released at the same
  // moment.
  const double now = Now();
  for (auto& [id, v] : voices_) {
    // A voice paused on its own has banked its time already and starts counting again in Resume.
    if (v.paused) continue;
    if (paused)
      v.played += now - v.resumedAt;
    else
      v.resumedAt = now;
  }
  allPaused_ = paused;
  Record(AudioCall::Kind::PauseAll, 0, {}, 0, paused);
}

std::vector<std::string> RecordingAudioBackend::Texts() const {
  std::vector<std::string> out;
  for (const AudioCall& c : calls_) out.push_back(c.Text());
  return out;
}

int RecordingAudioBackend::Count(AudioCall::Kind kind, std::string_view clip) const {
  int n = 0;
  for (const AudioCall& c : calls_)
    if (c.kind == kind && (clip.empty() || c.clip == clip)) ++n;
  return n;
}

std::vector<std::string> RecordingAudioBackend::Started() const {
  std::vector<std::string> out;
  for (const AudioCall& c : calls_)
    if (c.kind == AudioCall::Kind::Play || c.kind == AudioCall::Kind::PlayOneShot) out.push_back(c.clip);
  return out;
}

}  // namespace engine
