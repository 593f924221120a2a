/*
 * Samples key-framed values, and finds clips and bones by name with linear searches that return
 * the first match.
 */
#include "engine/render/SkeletonData.h"

namespace engine {

float SkeletonTimeline::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key after the time closes the interval: keys (0, 10) and (2, 20) at time 0.5 give
    // 12.5.
    if (time < keys[i].time) {
      const SkeletonKey& a = keys[i - 1];
      const SkeletonKey& b = keys[i];
      const float span = b.time - a.time;
      return span > 0 ? Mathf::Lerp(a.value, b.value, (time - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

const SkeletonClip* SkeletonData::FindAnimation(std::string_view animation) const {
  for (const SkeletonClip& clip : animations)
    if (clip.name == animation) return &clip;
  return nullptr;
}

int SkeletonData::FindBone(std::string_view bone) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
