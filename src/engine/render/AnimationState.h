// The animations a skeleton plays, one per track: track 0 is the base, higher
// tracks play over it (their timelines win where both move a bone). Setting an
// animation replaces what the track played; a name the skeleton does not have
// logs an error and leaves the track as it was.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SkeletonData.h"

namespace engine {

struct TrackEntry {
  int trackIndex = 0;
  std::string animationName;
  const SkeletonClip* animation = nullptr;
  bool loop = false;
  float trackTime = 0;  // seconds since it was set, times the speeds
  float timeScale = 1;

  float Duration() const { return animation ? animation->duration : 0; }
  // Where in the animation it is: wraps while looping, stops at the end otherwise.
  float AnimationTime() const;
  // A non-looping animation that has reached its end (it holds its last pose).
  bool IsComplete() const { return !loop && trackTime >= Duration(); }
};

class AnimationState {
 public:
  float timeScale = 1;
  // Called when an entry reaches the end of its animation (every loop, for looping ones).
  std::function<void(const TrackEntry&)> onComplete;

  void SetData(std::shared_ptr<const SkeletonData> data, std::string skeletonName);
  const SkeletonData* data() const { return data_.get(); }
  const std::string& skeletonName() const { return skeletonName_; }

  // Null when the animation was not set (unknown name, no skeleton data).
  // Entries stay valid until their track is cleared.
  const TrackEntry* SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  const TrackEntry* GetCurrent(int trackIndex) const;
  // The name on a track; empty when the track is empty.
  const std::string& CurrentName(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();
  int TrackCount() const { return static_cast<int>(tracks_.size()); }

  void Update(float deltaTime);

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::string skeletonName_;
  std::vector<std::unique_ptr<TrackEntry>> tracks_;  // by index; null: empty track
};

}  // namespace engine
