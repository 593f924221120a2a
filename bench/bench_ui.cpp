// Cost of the render, UI and audio components on the null back end: a frame
// of a HUD-like scene (a canvas with 100 widgets, 20 skeletons, 20 animators,
// idle particle systems, playing audio sources) with no input, and the heap
// allocations such a frame makes (the counter should read 0). Also the cost
// of one UI raycast (a press) over that canvas.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/SkeletonLibrary.h"
#include "engine/ui/UIEventSystem.h"

namespace {

std::string HudScene() {
  std::string widgets;
  for (int i = 0; i < 100; ++i) {
    if (i) widgets += ",";
    const int x = (i % 10) * 100 - 450, y = (i / 10) * 150 - 700;
    widgets +=
        R"({"name":"W","position":[)" + std::to_string(x) + "," + std::to_string(y) +
        R"(,0],"components":[{"type":"RectTransform","size":[90,90]},{"type":"Image"},{"type":"Button"}],
                 "children":[{"name":"L","components":[{"type":"RectTransform"},{"type":"Text","text":"x3"}]}]})";
  }
  std::string world;
  for (int i = 0; i < 20; ++i) {
    world +=
        R"(,{"name":"Dog","components":[{"type":"SkeletonAnimation","skeletonName":"dog","animationName":"idle"},
      {"type":"SpriteRenderer","sprite":"cell"}]},
      {"name":"Bee","components":[{"type":"Animator","states":["BeeIdle","BeeAttack"]}]},
      {"name":"Boom","components":[{"type":"ParticleSystem"}]})";
  }
  return R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"FadeGroup"}],"children":[)" +
         widgets + R"(]},{"name":"Music","components":[{"type":"AudioSource","clip":"music","loop":true}]})" +
         world + "]}";
}

struct World {
  World() {
    engine::Log::SetConsole(false);
    engine::RegisterEngineComponents();
    engine::SkeletonData dog;
    dog.name = "dog";
    dog.bones = {{"root", -1, {0, 0}, 0, {1, 1}}};
    dog.animations = {{"idle", 1, {{0, engine::BoneProperty::Rotation, {{0, 0}, {1, 10}}}}}};
    engine::SkeletonLibrary::Get().Register(std::move(dog));
    e.SetAudioBackend(std::make_unique<engine::RecordingAudioBackend>());
    e.LoadSceneFromText("Hud", HudScene());
    for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60);  // starts, first-use storage
  }
  engine::Engine e;
};

void BM_IdleHudFrame(benchmark::State& state) {
  World w;
  const long before = bench::allocations.load();
  for (auto _ : state) w.e.Frame(1.0f / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleHudFrame);

void BM_UIRaycast100Widgets(benchmark::State& state) {
  World w;
  const long before = bench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(w.e.ui().Raycast({540 + 1, 960 + 1}));
  state.counters["allocs_per_raycast"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UIRaycast100Widgets);

}  // namespace

BENCHMARK_MAIN();
