// The values one run of the game keeps beside its scenes (the player record,
// the services' slots, a level's replay flag and theme, the ad manager's last
// shows). Each is declared where it belongs, as a static RunValue with its
// start value; what it holds belongs to the run that is current. The engine
// makes a run's state and ends it after its objects, so a new engine (a new
// run, or a test's fixture) starts every value afresh and nothing is reset by
// hand. Commands that play no game, with no engine, share one for the process.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class RunState {
 public:
  // Current from now on, until it goes; then the one before is again.
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  static RunState& Current();

  // The value under `key` in this run, made from `initial` on first use.
  template <class T>
  T& Slot(size_t key, const T& initial) {
    std::lock_guard lock(mutex_);  // a service's thread may be the first to read a value
    if (key >= slots_.size()) slots_.resize(key + 1);
    if (!slots_[key]) slots_[key] = std::make_shared<T>(initial);
    return *static_cast<T*>(slots_[key].get());
  }

  static size_t NewKey() { return nextKey_.fetch_add(1); }

 private:
  struct ForTheProcess {};
  explicit RunState(ForTheProcess) {}
  std::mutex mutex_;
  std::vector<std::shared_ptr<void>> slots_;
  RunState* previous_ = nullptr;
  static inline std::atomic<size_t> nextKey_{0};
};

// One value of the current run: reads and writes go to the run's copy.
template <class T>
class RunValue {
 public:
  RunValue() : RunValue(T{}) {}
  explicit RunValue(T initial) : key_(RunState::NewKey()), initial_(std::move(initial)) {}
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  T& get() const { return RunState::Current().Slot(key_, initial_); }
  operator T&() const { return get(); }
  T* operator->() const { return &get(); }
  const RunValue& operator=(T value) const {
    get() = std::move(value);
    return *this;
  }
  template <class U>
  friend bool operator==(const RunValue& a, const U& b) {
    return a.get() == b;
  }

 private:
  size_t key_;
  T initial_;
};

}  // namespace engine
