// Ticks the ad network once a frame from the engine's real-time clock. The
// network puts one on a persistent object of its own.
#pragma once
#include "engine/core/Component.h"

namespace sdk {

class AdNetworkClock : public engine::Component {
  GF_COMPONENT(AdNetworkClock)
 public:
  template <class V>
  void Fields(V&) {}
  void Update() override;
  // The run's objects are going: no event is delivered to them from now on.
  void OnDestroy() override;
};

}  // namespace sdk
