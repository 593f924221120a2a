// `gapfill solve` in the process: the fifty levels with their difficulty (at
// most 1 s), a level of 14 blocks on an 8 by 8 grid (at most 2 s) and levels
// of 20 blocks (measured within 10 s, `estimated` where some turns were too
// rich to check every drop), from bench/levels (written by
// `tools/make_levels.py --bench`). Beside each, its floor: the same levels
// loaded and proved with one plan each, as the built-in player does and as
// `solve` did before it measured the difficulty.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/GameManager.h"
#include "game/LevelSolver.h"
#include "game/SolveCommand.h"

namespace {

double Since(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::vector<std::string> FiftyLevels() {
  std::vector<std::string> levels;
  for (int n = 1; n <= 50; ++n) levels.push_back(std::to_string(n));
  return levels;
}

std::string BenchLevel(const char* name) { return std::string(GAPFILL_BENCH_LEVELS) + "/" + name + ".json"; }

// Every level loaded and proved with one plan, nothing measured.
double PlanOnly(const std::vector<std::string>& levels) {
  engine::Engine engine;
  engine.LoadBuildList();
  const auto begin = std::chrono::steady_clock::now();
  for (const std::string& level : levels) {
    if (level.ends_with(".json")) {
      std::ostringstream text;
      text << std::ifstream(level).rdbuf();
      engine.LoadSceneFromText("Bench", text.str());
    } else {
      engine.LoadSceneNow("Level" + level);
    }
    GameManager* gm = engine.FindObjectOfType<GameManager>();
    if (!gm || !LevelSolver::Solve(*gm).winnable()) return -1;
  }
  return Since(begin);
}

// The whole command on `levels`, timed; its report's verdict in the counters:
// `measured` is the share of the levels whose difficulty was measured.
void Solve(benchmark::State& state, const std::vector<std::string>& levels, double seconds) {
  engine::Log::SetConsole(false);
  GameHost::RegisterAllComponents();
  SolveArgs args;
  args.levels = levels;
  args.seconds = seconds;
  std::string report;
  for (auto _ : state) {
    std::ostringstream out, err;
    const auto begin = std::chrono::steady_clock::now();
    const int code = RunSolveCommand(args, out, err);
    state.SetIterationTime(Since(begin));
    if (code != 0) state.SkipWithError(("solve failed: " + err.str()).c_str());
    report = out.str();
  }
  auto lines = [&](const char* what) {
    size_t n = 0;
    for (size_t at = report.find(what); at != std::string::npos; at = report.find(what, at + 1)) ++n;
    return static_cast<double>(n) / levels.size();
  };
  state.counters["measured"] = 1 - lines("difficulty not measured");
  // The share of the levels whose difficulty was estimated on some turns (too rich to check every drop).
  state.counters["estimated"] = lines("; estimated on ");
  state.counters["floor_s"] = PlanOnly(levels);
}

void SolveFiftyLevels(benchmark::State& state) { Solve(state, FiftyLevels(), 60); }
BENCHMARK(SolveFiftyLevels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void Solve14Blocks8x8(benchmark::State& state) { Solve(state, {BenchLevel("Solve14")}, 60); }
BENCHMARK(Solve14Blocks8x8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// At most 10 s each: a level not measured by then says measured=0.
void Solve20Blocks(benchmark::State& state) { Solve(state, {BenchLevel("Solve20")}, 10); }
BENCHMARK(Solve20Blocks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void Solve20BlocksWithBombs(benchmark::State& state) { Solve(state, {BenchLevel("Solve20Bombs")}, 10); }
BENCHMARK(Solve20BlocksWithBombs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
