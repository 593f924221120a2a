/*
 * Queues actions under a mutex and runs them in Drain, through the dispatcher constructed last.
 */
#include "engine/MainThreadDispatcher.h"

namespace engine {
namespace {
MainThreadDispatcher* current = nullptr;
}
MainThreadDispatcher::MainThreadDispatcher() { current = this; }
MainThreadDispatcher::~MainThreadDispatcher() {
  if (current == this) current = nullptr;
}
MainThreadDispatcher* MainThreadDispatcher::Current() { return current; }
void MainThreadDispatcher::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}
void MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard lock(mutex_);
    // Emptying the queue first lets an action call Post without deadlocking or growing the vector
    // being looped over.
    run.swap(queue_);
  }
  for (auto& a : run) a();
}
}  // namespace engine
