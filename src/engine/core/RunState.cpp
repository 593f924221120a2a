/*
 * Tracks the current run: making a RunState swaps it in and remembers the one before, and
 * Current() falls back to the process's own.
 */
#include "engine/core/RunState.h"

namespace engine {
namespace {
std::atomic<RunState*> current{nullptr};
}  // namespace

RunState::RunState() : previous_(current.exchange(this)) {}

RunState::~RunState() {
  RunState* self = this;
  // Does nothing if another run has become current since.
  current.compare_exchange_strong(self, previous_);
}

RunState& RunState::Process() {
  static RunState process{ForTheProcess{}};
  return process;
}

RunState& RunState::Current() {
  if (RunState* run = current.load()) return *run;
  return Process();
}

RunState* RunState::Outer() {
  if (previous_) return previous_;
  return this == &Process() ? nullptr : &Process();
}

}  // namespace engine
