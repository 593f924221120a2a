/*
 * Keeps one playing animation per numbered track and moves their clocks forward. A track's time
 * runs on without wrapping; it is folded into the clip only when asked for, which lets Update
 * recognise an end by comparing the time before and after a step. Clips belong to the shared
 * skeleton data, so entries also keep the animation's name to find the clip again when the data
 * changes.
 */
#include "engine/render/AnimationState.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// For a clip of 2 s at track time 5, a loop gives 1 and a one-shot holds at 2.
float TrackEntry::AnimationTime() const {
  const float d = Duration();
  if (d <= 0) return 0;
  if (loop) return std::fmod(trackTime, d);
  return trackTime < d ? trackTime : d;
}

// Time, speed and loop carry over; a name the new data lacks leaves a null clip.
void AnimationState::SetData(std::shared_ptr<const SkeletonData> data, std::string skeletonName) {
  data_ = std::move(data);
  skeletonName_ = std::move(skeletonName);
  // Entries point into the old data.
  for (auto& t : tracks_)
    if (t) t->animation = data_ ? data_->FindAnimation(t->animationName) : nullptr;
}

const TrackEntry* AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
  if (trackIndex < 0) {
    Log::Error("SetAnimation: track index must be 0 or more, not " + std::to_string(trackIndex));
    return nullptr;
  }
  if (!data_) {
    Log::Error("Skeleton data not found: " + skeletonName_ + " (cannot set animation " +
               std::string(animationName) + ")");
    return nullptr;
  }
  const SkeletonClip* clip = data_->FindAnimation(animationName);
  if (!clip) {
    Log::Error("Animation not found: " + std::string(animationName) + " (skeleton " + skeletonName_ + ")");
    return nullptr;
  }
  const auto index = static_cast<size_t>(trackIndex);
  if (index >= tracks_.size()) tracks_.resize(index + 1);
  // A track's entry is reused, so a pointer returned earlier stays valid but now describes the new
  // animation. Entries live on the heap, so growing the vector does not move them.
  if (!tracks_[index]) tracks_[index] = std::make_unique<TrackEntry>();
  TrackEntry& e = *tracks_[index];
  e.trackIndex = trackIndex;
  e.animationName.assign(animationName);
  e.animation = clip;
  e.loop = loop;
  e.trackTime = 0;
  e.timeScale = 1;
  return &e;
}

const TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(trackIndex)].get();
}

// The reference points into the entry, so its text changes with the next SetAnimation on that
// track.
const std::string& AnimationState::CurrentName(int trackIndex) const {
  static const std::string none;
  const TrackEntry* e = GetCurrent(trackIndex);
  return e ? e->animationName : none;
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks_.size())
    tracks_[static_cast<size_t>(trackIndex)].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float deltaTime) {
  const float dt = deltaTime * timeScale;
  if (dt == 0) return;
  // By index: a completion handler may set or clear tracks.
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntry* t = tracks_[i].get();
    if (!t) continue;
    const float d = t->Duration();
    const float before = t->trackTime;
    t->trackTime += dt * t->timeScale;
    // Time advances even without a handler or a clip length; only the completion test is skipped.
    if (!onComplete || d <= 0) continue;
    // One call per end crossed (loops), or once when a one-shot animation ends.
    const bool ended =
        t->loop ? std::floor(t->trackTime / d) > std::floor(before / d) : before < d && t->trackTime >= d;
    if (ended) onComplete(*t);
  }
}

}  // namespace engine
