// A skeletal animation on a scene object: the skeleton named by
// `skeletonName` (registered by art code in the SkeletonLibrary) and its
// AnimationState, advanced each frame by game time times `timeScale`. The
// pose (bone transforms) is worked out only when a renderer asks for it.
//   character->state().SetAnimation(0, "move", true);
#pragma once
#include <string>
#include <vector>

#include "engine/core/Affine2D.h"
#include "engine/render/AnimationState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/SkeletonData.h"

namespace engine {

class SkeletonAnimation : public Component {
  GF_COMPONENT(SkeletonAnimation)
 public:
  SkeletonAnimation() : Component(DrawKind::Skeleton) {}
  std::string skeletonName;
  std::string animationName;  // set on track 0 when the component wakes, if not empty
  bool loop = true;
  float timeScale = 1;
  Color color{};
  int sortingOrder = 0;
  bool flipX = false;

  template <class V>
  void Fields(V& v) {
    v("skeletonName", skeletonName);
    v("animationName", animationName);
    v("loop", loop);
    v("timeScale", timeScale);
    v("color", color);
    v("sortingOrder", sortingOrder);
    v("flipX", flipX);
  }

  // The animation state, bound to the skeleton data (looked up again while it
  // is not registered yet, so scenes may load before art registers).
  AnimationState& state();
  const SkeletonData* skeleton() { return state().data(); }

  // Each bone's transform in the skeleton's space (flipX applied), in bone
  // order, for the current animation times. Empty without skeleton data.
  const std::vector<Affine2D>& ComputePose();

  // Calls `draw(part, world matrix, size)` for each part of the current pose,
  // in drawing order: what the painter draws, and what the bounds enclose.
  template <class F>
  void ForEachPart(F&& draw);
  // Axis-aligned world box around every part drawn for the current pose;
  // false without skeleton data or parts.
  bool WorldBounds(Vector2& min, Vector2& max);

  void Awake() override;
  void Update() override;

 private:
  AnimationState state_;
  std::vector<Affine2D> pose_;
  struct LocalBone {
    Vector2 position;
    float rotation;
    Vector2 scale;
  };
  std::vector<LocalBone> local_;  // scratch: the bones' local values for this pose
};

Affine2D SkeletonRootMatrix(const Transform* t);
Vector2 SkeletonPartSize(const SkeletonPart& part);

template <class F>
void SkeletonAnimation::ForEachPart(F&& draw) {
  const SkeletonData* data = skeleton();
  if (!data) return;
  const std::vector<Affine2D>& pose = ComputePose();
  const Affine2D root = SkeletonRootMatrix(transform());
  for (const SkeletonPart& part : data->parts) {
    if (part.bone < 0 || static_cast<size_t>(part.bone) >= pose.size()) continue;
    draw(part, root * pose[static_cast<size_t>(part.bone)] * Affine2D::TRS(part.offset, part.rotation, {1, 1}),
         SkeletonPartSize(part));
  }
}

}  // namespace engine
