// Shows one of several looks authored in the scene: look `state` is active,
// the others are hidden. Setting a state applies it even when unchanged.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class VisualState : public engine::Component {
  GF_COMPONENT(VisualState)
 public:
  int state = 0;
  std::vector<engine::Ref<engine::GameObject>> looks;

  template <class V>
  void Fields(V& v) {
    v("state", state);
    v("looks", looks);
  }

  void SetState(int newState);
  void Awake() override { SetState(state); }
};
