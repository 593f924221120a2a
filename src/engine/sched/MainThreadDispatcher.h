// Hands work from any thread (ad and analytics SDK threads) to the main
// thread: actions are posted from anywhere and run by the frame, in posting
// order, when it drains the queue.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  MainThreadDispatcher() = default;
  ~MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // Safe from any thread.
  void Post(Action action);
  size_t Pending() const;

  // Main thread: runs the actions posted before the call, in posting order.
  // Actions they post run at the next drain. An action that throws is logged
  // and the others still run. Returns how many actions ran.
  size_t Drain();

  // The dispatcher the running frame drains (the engine sets its own). Before
  // one is set, and after it is gone, a process-wide dispatcher answers, so a
  // post from an SDK thread never lands on a destroyed object.
  static MainThreadDispatcher& Current();
  static void SetCurrent(MainThreadDispatcher* dispatcher);

 private:
  mutable std::mutex mutex_;
  std::vector<Action> queue_;
};

}  // namespace engine
