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

namespace engine {

class SkeletonAnimation : public Component {
  GF_COMPONENT(SkeletonAnimation)
 public:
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

}  // namespace engine
