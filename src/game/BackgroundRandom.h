// Picks the level's background from a few sprites; a retry keeps the one of
// the attempt before.
#pragma once
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/RunState.h"

class BackgroundRandom : public engine::Component {
  GF_COMPONENT(BackgroundRandom)
 public:
  static inline const engine::RunValue<int> lastIndex{0};  // for the run
  std::vector<engine::Sprite> spt;

  template <class V>
  void Fields(V& v) {
    v("spt", spt);
  }

  void Start() override;
};
