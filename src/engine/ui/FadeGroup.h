// Opacity and interaction switch for an object and everything under it (a
// popup fades in through its group). What a child shows is its own alpha times
// the alphas of every enabled fade group on it and above it, up to a group that
// ignores its parents. A group that is not interactable disables the widgets
// under it (they still catch the pointer, so nothing behind them is hit); one
// that does not block raycasts lets the pointer pass through them.
#pragma once
#include "engine/core/Component.h"

namespace engine {

class FadeGroup : public Component {
  GF_COMPONENT(FadeGroup)
 public:
  FadeGroup() : Component(FadeGroupTag{}) {}
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  template <class V>
  void Fields(V& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }

  // Product of the group alphas that reach `go` (1 without groups), clamped to 0..1.
  static float EffectiveAlpha(const GameObject* go);
  // False when a group reaching `go` is not interactable.
  static bool AllowsInteraction(const GameObject* go);
  // False when a group reaching `go` lets the pointer pass.
  static bool BlocksRaycasts(const GameObject* go);
};

}  // namespace engine
