// The result of an asynchronous service call. It finishes once, on any
// thread (completed with a result, faulted with its errors, or canceled);
// continuations run on the main thread, through the engine's dispatcher, so
// game code never sees another thread.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/sched/MainThreadDispatcher.h"

namespace sdk {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

// One error of a faulted task; `code` is set for the services' own errors.
struct TaskError {
  std::optional<int> code;
  std::string text;
};

template <class T = std::monostate>
class Task {
 public:
  using Continuation = std::function<void(const Task&)>;

  Task() : state_(std::make_shared<State>()) {}

  static Task FromResult(T value) {
    Task t;
    t.SetResult(std::move(value));
    return t;
  }

  TaskStatus Status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The result of a task that ran to completion.
  const T& Result() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->result) throw std::logic_error("the task has no result");
    return *state_->result;
  }
  // The errors of a faulted task, flattened, in the order they were raised.
  std::vector<TaskError> Errors() const {
    std::lock_guard lock(state_->mutex);
    return state_->errors;
  }

  // Runs `fn` on the main thread once the task has finished (at the next
  // dispatch when it already has).
  void ContinueWithOnMainThread(Continuation fn) const {
    std::unique_lock lock(state_->mutex);
    if (state_->status == TaskStatus::Running) {
      state_->continuations.push_back(std::move(fn));
      return;
    }
    lock.unlock();
    Post(std::move(fn));
  }

  // The producer's side; only the first call takes effect.
  void SetResult(T value) const {
    Finish(TaskStatus::RanToCompletion, [&](State& s) { s.result = std::move(value); });
  }
  void SetError(std::string text, std::optional<int> code = std::nullopt) const {
    SetErrors({TaskError{code, std::move(text)}});
  }
  void SetErrors(std::vector<TaskError> errors) const {
    Finish(TaskStatus::Faulted, [&](State& s) { s.errors = std::move(errors); });
  }
  void SetCanceled() const {
    Finish(TaskStatus::Canceled, [](State&) {});
  }

 private:
  struct State {
    std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    std::optional<T> result;
    std::vector<TaskError> errors;
    std::vector<Continuation> continuations;
  };

  template <class Fill>
  void Finish(TaskStatus status, Fill fill) const {
    std::vector<Continuation> ready;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Running) return;
      fill(*state_);
      state_->status = status;
      ready.swap(state_->continuations);
    }
    for (auto& fn : ready) Post(std::move(fn));
  }

  void Post(Continuation fn) const {
    engine::MainThreadDispatcher::Current().Post([self = *this, fn = std::move(fn)] { fn(self); });
  }

  std::shared_ptr<State> state_;
};

}  // namespace sdk
