// Runs the routines and delayed calls of every component: resumes each one in
// the frame phase its wait belongs to, and ends them with their owner.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/sched/Routine.h"

namespace engine {

class Component;

enum class RoutineWait { Running, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until };

struct RoutineTask {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  co::coroutine_handle<> leaf;
  RoutineWait wait = RoutineWait::Running;
  int64_t frame = 0;       // frame on which it suspended
  bool afterEndOfFrame = false;  // suspended while end-of-frame routines ran
  double until = 0;
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  bool running = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  static RoutineScheduler* Current() { return current_; }

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;

  void Invoke(Component* owner, std::function<void()> fn, float seconds);
  void CancelInvokes(Component* owner);

  // Frame phases.
  void ResumeFrameWaits();
  void RunDelayedCalls();
  void ResumeEndOfFrame();

  // Used by the awaitables while a routine suspends.
  void Suspend(RoutineTask* task, RoutineWait wait, double until = 0);

 private:
  struct DelayedCall {
    Component* owner;
    double due;
    uint64_t order;
    std::function<void()> fn;
    bool cancelled = false;
  };
  void Resume(RoutineTask* task);
  void Finish(RoutineTask* task);
  void Compact();
  template <class Ready>
  void ResumeWhere(Ready ready);

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<DelayedCall> delayed_;
  uint64_t nextId_ = 1;
  uint64_t nextOrder_ = 1;
  int depth_ = 0;
  bool inEndOfFrame_ = false;
  bool needsCompact_ = false;
  static RoutineScheduler* current_;
};

}  // namespace engine
