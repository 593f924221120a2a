// Actions posted from any thread, run by the frame on the main thread in
// posting order.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  MainThreadDispatcher();
  ~MainThreadDispatcher();
  static MainThreadDispatcher* Current();
  void Post(std::function<void()> action);
  // Runs what was posted before the call; actions posted meanwhile wait for
  // the next drain.
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
