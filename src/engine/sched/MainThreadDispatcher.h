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

  // For a thread that works for the frame while the main thread goes on (the
  // ad network's event thread), so a run at a fixed step replays the same way
  // however slow that thread is:
  // - `settle` runs at the start of every drain (main thread): it waits until
  //   the thread has posted all it owes the frame;
  // - that thread calls HoldPostsOfThisThread once: its posts are kept apart
  //   and join the queue at the drain, after the settles, behind what other
  //   threads posted, rather than wherever the race put them.
  void SettleBeforeDrain(std::function<void()> settle);
  static void HoldPostsOfThisThread();

  // The dispatcher the running frame drains (the engine sets its own). Before
  // one is set, and after it is gone, the run's own dispatcher answers (none
  // drains it; it ends with the run), so a post from an SDK thread never lands
  // on a destroyed object.
  static MainThreadDispatcher& Current();
  static void SetCurrent(MainThreadDispatcher* dispatcher);

 private:
  mutable std::mutex mutex_;
  std::vector<Action> queue_;
  std::vector<Action> held_;  // posts of holding threads, in posting order
  std::vector<std::function<void()>> settles_;  // main thread only
};

}  // namespace engine
