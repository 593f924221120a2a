// One skeleton's art and motion, as art code builds it: bones in a tree, parts
// (sprites) pinned to bones and drawn in list order, and named animations made
// of key frames on bone properties. Registered with the SkeletonLibrary; the
// SkeletonAnimation component plays it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

struct SkeletonBone {
  std::string name;
  int parent = -1;  // index of an earlier bone; -1 for a root
  Vector2 position{};
  float rotation = 0;  // degrees
  Vector2 scale{1, 1};
};

struct SkeletonPart {
  int bone = 0;
  Sprite sprite;
  Vector2 offset{};  // in the bone's space, world units
  float rotation = 0;
  Vector2 size{};  // world units; zero: the sprite's own size
  Color color{};
};

// What a timeline moves. Rotation, X and Y add to the bone's setup pose;
// ScaleX and ScaleY multiply it.
enum class BoneProperty { Rotation, X, Y, ScaleX, ScaleY };

struct SkeletonKey {
  float time = 0;
  float value = 0;
};

struct SkeletonTimeline {
  int bone = 0;
  BoneProperty property = BoneProperty::Rotation;
  std::vector<SkeletonKey> keys;  // by time; values between keys are interpolated linearly

  float Evaluate(float time) const;
};

struct SkeletonClip {
  std::string name;
  float duration = 1;  // seconds of one loop
  std::vector<SkeletonTimeline> timelines;
};

class SkeletonData {
 public:
  std::string name;
  std::vector<SkeletonBone> bones;
  std::vector<SkeletonPart> parts;
  std::vector<SkeletonClip> animations;

  const SkeletonClip* FindAnimation(std::string_view animation) const;
  int FindBone(std::string_view bone) const;  // -1 when missing
};

}  // namespace engine
