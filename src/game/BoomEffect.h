// The explosion effects of bomb cells, pooled for the whole run, and the hand
// pointer that can follow the finger while a block is dragged.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/sched/Routine.h"

namespace engine {
class ParticleSystem;
}

class BoomEffect : public engine::Component {
  GF_COMPONENT(BoomEffect)
 public:
  static inline const engine::RunValue<engine::Ref<BoomEffect>> Instance;  // the run's

  engine::Ref<engine::Transform> hand;
  std::vector<engine::Ref<engine::ParticleSystem>> booms;

  template <class V>
  void Fields(V& v) {
    v("hand", hand);
    v("booms", booms);
  }

  void Awake() override;
  // Plays one idle effect of the pool at `position`; with all busy, nothing shows.
  void Boom(engine::Vector3 position);

 private:
  engine::Routine Explode(engine::Ref<engine::ParticleSystem> effect, engine::Vector3 position);
};
