// Tween step cost: 1,000 running tweens (moves, scales, fades, fills) updated
// once per frame, and the allocations a step makes (the counter should read 0).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "engine/ui/UITween.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

void BM_Update1000Tweens(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::RegisterEngineComponents();
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject* go = e.CreateGameObject("Tweened");
    // Splits the 1000 evenly, 250 of each kind. The loop count of -1 keeps them all running;
    // otherwise they would end after 0.5 to 3 seconds of tween time and leave less to update.
    switch (i % 4) {
      case 0:
        engine::Tween::Move(go->transform(), {10, 5, 0}, 1).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::Tween::Scale(go->transform(), {2, 2, 1}, 0.5f).SetLoops(-1).SetId("pulse");
        break;
      case 2:
        engine::UITween::Fade(go->AddComponent<engine::FadeGroup>(), 0, 2).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      default:
        engine::UITween::Fill(go->AddComponent<engine::Image>(), 0, 3)
            .SetLoops(-1)
            .SetEase(engine::Ease::Linear);
    }
  }
  e.Frame(1.0f / 60);  // sets the frame's delta time
  // Read after the setup and the first frame, so their allocations are not counted.
  const long before = bench::allocations.load();
  // Calls the tween manager directly, leaving out the rest of a frame.
  for (auto _ : state) e.tweens().Update();
  // An average, so rare allocations show too: 50 over 1000 steps read as 0.05.
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  // Taken after the loop, so a reading of 1000 shows that no tween ended during the run.
  state.counters["tweens"] = static_cast<double>(e.tweens().ActiveCount());
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Update1000Tweens);

}  // namespace

BENCHMARK_MAIN();
