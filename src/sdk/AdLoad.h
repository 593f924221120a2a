// The request-to-result step every ad object shares: draw the outcome from
// the settings, wait the latency, drop it when a newer request or a release
// came in between, then hand it to the object's events.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/AdNetwork.h"

namespace sdk {

// The part of an ad object's state that loads touch; shared with the events
// in flight, so an event never outlives its target.
struct LoadState {
  std::mutex mutex;
  std::atomic<bool> destroyed{false};
  uint64_t generation = 0;  // a release or a new request drops older results
  bool hasAd = false;
  std::string adapterClassName;

  void Release() {
    std::lock_guard lock(mutex);
    hasAd = false;
    ++generation;
  }
  bool HasAd() {
    std::lock_guard lock(mutex);
    return hasAd && !destroyed;
  }
  std::string AdapterClassName() {
    std::lock_guard lock(mutex);
    return adapterClassName;
  }
};

// `deliver(state, outcome)` runs on the event thread unless the object was
// destroyed or asked again meanwhile.
template <class S, class Deliver>
void ScheduleLoad(const std::shared_ptr<S>& s, AdFormat format, Deliver deliver) {
  if (s->destroyed) return;
  LoadOutcome outcome = AdNetwork::Get().DrawLoad(format);
  uint64_t generation;
  {
    std::lock_guard lock(s->mutex);
    generation = ++s->generation;
  }
  AdNetwork::Get().Schedule(
      outcome.format.loadLatency,
      [s, generation, outcome] {
        std::lock_guard lock(s->mutex);
        if (s->destroyed || s->generation != generation) return false;
        if (outcome.filled) {
          s->hasAd = true;
          s->adapterClassName = outcome.format.adapterClassName;
        }
        return true;
      },
      [s, outcome, deliver = std::move(deliver)] {
        if (!s->destroyed) deliver(*s, outcome);
      });
}

// Raises one of the object's events at the next tick, unless it is destroyed by then.
template <class S, class Raise>
void EmitEvent(const std::shared_ptr<S>& s, Raise raise) {
  AdNetwork::Get().Schedule(
      0, [s] { return !s->destroyed; }, [s, raise = std::move(raise)] { raise(*s); });
}

}  // namespace sdk
