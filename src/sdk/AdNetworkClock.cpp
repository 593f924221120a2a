/*
 * Hands the engine's real time to the network's Tick each frame and stops its event thread on
 * destruction.
 */
#include "sdk/AdNetworkClock.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "sdk/AdNetwork.h"

namespace sdk {

GF_COMPONENT_FIELDS(AdNetworkClock)

void AdNetworkClock::Update() { AdNetwork::Get().Tick(engine::Time::realtimeAsDouble()); }

void AdNetworkClock::OnDestroy() { AdNetwork::Get().StopEventThread(); }

}  // namespace sdk
