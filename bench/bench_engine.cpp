// Engine overhead: a frame of many active objects, and resuming waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/sched/Routine.h"

namespace {

class Spinner : public engine::Component {
  GF_COMPONENT(Spinner)
 public:
  template <class V>
  void Fields(V&) {}
  // One increment is all the work a Spinner does, so the frame time is nearly all the engine's
  // own.
  void Update() override { ticks += 1; }
  int ticks = 0;
};
GF_COMPONENT_FIELDS(Spinner)

class Waiter : public engine::Component {
  GF_COMPONENT(Waiter)
 public:
  template <class V>
  void Fields(V&) {}
  engine::Routine Loop() {
    // Never returns, so the number of waiting routines stays the same for the whole run.
    for (;;) co_await engine::NextFrame{};
  }
};
GF_COMPONENT_FIELDS(Waiter)

void BM_FrameOfActiveObjects(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine e;
  for (int i = 0; i < state.range(0); ++i) e.CreateGameObject("o")->AddComponent<Spinner>();
  // Runs before the timed loop, so work the engine does only on a first frame stays out of the
  // figure.
  e.Frame(1.0f / 60);
  for (auto _ : state) e.Frame(1.0f / 60);
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfActiveObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingRoutines(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine e;
  auto* w = e.CreateGameObject("w")->AddComponent<Waiter>();
  // All the routines belong to one component on one object, so raising the argument adds routines
  // without adding objects.
  for (int i = 0; i < state.range(0); ++i) w->StartCoroutine(w->Loop());
  // Each frame resumes every routine once; the figure includes the frame's own cost.
  for (auto _ : state) e.Frame(1.0f / 60);
  // Makes the rate read as resumes per second: 500 frames with 1000 routines count as 500,000
  // items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
