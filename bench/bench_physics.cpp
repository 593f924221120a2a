// Physics costs the game pays every frame: the point cast under the pointer
// and at each block cell, and the step of a level (static trigger cells and
// the walking character's kinematic body).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"

namespace {

using engine::Vector2;

// A grid of unit box colliders, touching each other, every other one a trigger.
std::unique_ptr<engine::Engine> GridWorld(int columns, int rows, float spacing) {
  engine::Log::SetConsole(false);
  engine::RegisterEngineComponents();
  auto e = std::make_unique<engine::Engine>();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      auto* go = e->CreateGameObject("Cell");
      go->transform()->SetLocalPosition({x * spacing, y * spacing, 0});
      go->AddComponent<engine::BoxCollider2D>()->SetTrigger((x + y) % 2 == 0);
    }
  e->physics().Step(1.0f / 60);
  return e;
}

std::vector<Vector2> PointsIn(float w, float h) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(-0.5f, w - 0.5f), uy(-0.5f, h - 0.5f);
  std::vector<Vector2> points(1024);
  for (auto& p : points) p = {ux(rng), uy(rng)};
  return points;
}

void BM_PointRaycastAmong1000Boxes(benchmark::State& state) {
  auto e = GridWorld(40, 25, 1);
  const auto points = PointsIn(40, 25);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = engine::Physics2D::Raycast(points[i++ & 1023], {0, 0});
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointRaycastAmong1000Boxes);

void BM_PointRaycastMissAmong1000Boxes(benchmark::State& state) {
  auto e = GridWorld(40, 25, 2);  // gaps between the boxes
  const auto points = PointsIn(80, 50);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(engine::Physics2D::Raycast(points[i++ & 1023], {0, 0}));
}
BENCHMARK(BM_PointRaycastMissAmong1000Boxes);

void BM_RayAlongXAmong1000Boxes(benchmark::State& state) {
  auto e = GridWorld(40, 25, 2);
  size_t i = 0;
  for (auto _ : state) {
    const float y = static_cast<float>(i++ % 50);
    benchmark::DoNotOptimize(engine::Physics2D::Raycast({-5, y}, {1, 0}));
  }
}
BENCHMARK(BM_RayAlongXAmong1000Boxes);

// A level: ~100 static trigger cells and the character's kinematic body with
// its trigger sensor walking back and forth through them.
void StepLevel(benchmark::State& state, bool walking) {
  auto e = GridWorld(10, 10, 2);
  auto* character = e->CreateGameObject("Character");
  character->AddComponent<engine::Rigidbody2D>()->bodyType = engine::RigidbodyType2D::Kinematic;
  character->AddComponent<engine::BoxCollider2D>()->SetTrigger(true);
  e->physics().Step(1.0f / 60);
  float x = 0, dx = 0.05f;
  for (auto _ : state) {
    if (walking) {
      x += dx;
      if (x > 18 || x < 0) dx = -dx;
      character->transform()->SetLocalPosition({x, 9, 0});
    }
    e->physics().Step(1.0f / 60);
  }
}
void BM_StepLevelCharacterWalking(benchmark::State& state) { StepLevel(state, true); }
void BM_StepLevelAtRest(benchmark::State& state) { StepLevel(state, false); }
BENCHMARK(BM_StepLevelCharacterWalking);
BENCHMARK(BM_StepLevelAtRest);

}  // namespace

BENCHMARK_MAIN();
