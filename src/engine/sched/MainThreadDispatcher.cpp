/*
 * Posted actions wait in two lists behind one mutex until a drain joins them and runs the batch on
 * its caller's thread. A per-thread flag picks the list, whichever dispatcher is posted to. The
 * current dispatcher is an unowned atomic pointer, with a fallback when null.
 */
#include "engine/sched/MainThreadDispatcher.h"

#include <atomic>
#include <exception>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {
std::atomic<MainThreadDispatcher*> current{nullptr};
thread_local bool holdsPosts = false;
}  // namespace

MainThreadDispatcher::~MainThreadDispatcher() {
  MainThreadDispatcher* self = this;
  // Clears the pointer only if it still names this object, so a dispatcher set since stays
  // current.
  current.compare_exchange_strong(self, nullptr);
}

void MainThreadDispatcher::Post(Action action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  (holdsPosts ? held_ : queue_).push_back(std::move(action));
}

void MainThreadDispatcher::HoldPostsOfThisThread() { holdsPosts = true; }

size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + held_.size();
}

void MainThreadDispatcher::SettleBeforeDrain(std::function<void()> settle) {
  if (settle) settles_.push_back(std::move(settle));
}

size_t MainThreadDispatcher::Drain() {
  // Runs before the lock is taken: a thread being waited for needs the mutex to post.
  for (auto& settle : settles_) settle();
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    // With A and C queued and B held, the batch is A, C, B, even if B was posted first.
    queue_.insert(queue_.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
    held_.clear();
    if (queue_.empty()) return 0;
    batch.swap(queue_);
  }
  // Run outside the lock: actions may post, and SDK threads must never wait
  // for game code.
  size_t ran = 0;
  for (Action& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("MainThreadDispatcher: an action failed: ") + e.what());
    } catch (...) {
      Log::Error("MainThreadDispatcher: an action failed");
    }
    // Counts actions that threw as well.
    ++ran;
  }
  return ran;
}

MainThreadDispatcher& MainThreadDispatcher::Current() {
  if (MainThreadDispatcher* d = current.load(std::memory_order_acquire)) return *d;
  // With no engine, the run's own: what nobody ran goes with the run.
  static const RunObject<MainThreadDispatcher> ofTheRun;
  return ofTheRun.get();
}

void MainThreadDispatcher::SetCurrent(MainThreadDispatcher* dispatcher) {
  current.store(dispatcher, std::memory_order_release);
}

}  // namespace engine
