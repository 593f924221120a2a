// The values one run of the game keeps beside its scenes (the player record,
// the services' slots, a level's replay flag and theme, the ad manager's last
// shows, the launch values: network, seed, log file). Each is declared where
// it belongs, as a static RunValue with its start value; what it holds belongs
// to the run that is current. The engine makes a run's state and ends it after
// its objects, so a new engine (a new run, or a test's fixture) starts every
// value afresh and nothing is reset by hand. A host that must set the run's
// values before its engine exists (the network switch before the services
// start) makes the run first and hands it to the engine. Commands that play no
// game, with no engine, share one for the process.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// Where a run's first read of a value starts from: the value's own start
// value, or what the run outside it holds then (settings the process's
// command line made, such as what the terminal shows).
enum class RunStart { Afresh, AsTheOuterRun };

class RunState {
 public:
  // Current from now on, until it goes; then the one before is again.
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  static RunState& Current();

  // The value under `key` in this run, made on first use from `initial` or
  // from the outer run's.
  template <class T>
  T& Slot(size_t key, const T& initial, RunStart start) {
    std::lock_guard lock(mutex_);  // a service's thread may be the first to read a value
    if (key >= slots_.size()) slots_.resize(key + 1);
    if (!slots_[key]) {
      RunState* outer = start == RunStart::AsTheOuterRun ? Outer() : nullptr;
      slots_[key] = std::make_shared<T>(outer ? outer->Slot(key, initial, start) : initial);
    }
    return *static_cast<T*>(slots_[key].get());
  }

  static size_t NewKey() { return nextKey_.fetch_add(1); }

 private:
  struct ForTheProcess {};
  explicit RunState(ForTheProcess) {}
  static RunState& Process();
  // The run this one was made in (the process's when none was current); none
  // for the process's own.
  RunState* Outer();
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
  explicit RunValue(T initial, RunStart start = RunStart::Afresh)
      : key_(RunState::NewKey()), initial_(std::move(initial)), start_(start) {}
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  T& get() const { return RunState::Current().Slot(key_, initial_, start_); }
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
  RunStart start_;
};

// One object of the current run, made at its first use there and ended with
// the run: what stands in while the run's host has set none (a store kept in
// memory, a default set of services), or what a run makes for itself (the ad
// network). Safe from any thread; `make` runs once per run, under a lock of
// this object's own.
template <class T>
class RunObject {
 public:
  using Make = std::shared_ptr<T> (*)();
  explicit RunObject(Make make = [] { return std::make_shared<T>(); }) : make_(make) {}
  RunObject(const RunObject&) = delete;
  RunObject& operator=(const RunObject&) = delete;

  T& get() const {
    std::lock_guard lock(mutex_);
    std::shared_ptr<T>& object = object_.get();
    if (!object) object = make_();
    return *object;
  }

 private:
  Make make_;
  mutable std::mutex mutex_;
  RunValue<std::shared_ptr<T>> object_;
};

}  // namespace engine
