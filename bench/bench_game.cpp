// The puzzle's figures on a level of 20 four-cell blocks over a 10 by 4 hold
// grid: one frame during play (at most 10 us), loading and building the level
// from its file (at most 5 ms), one TouchEnd drop test (at most 5 us); and the
// whole game's headless frame with level 40 at rest against that of a scene
// holding only a camera, in turns (at most 2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "BenchDir.h"
#include "app/FrameDriver.h"
#include "app/GameHost.h"
#include "app/LayerWiring.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/Block.h"
#include "game/GameManager.h"

namespace {

using nlohmann::json;

json Object(const std::string& name, json components, json extra = json::object()) {
  json o = extra;
  o["name"] = name;
  o["components"] = std::move(components);
  return o;
}

// The level: scenery, templates, the grid and the blocks, built from patterns at load.
std::string LevelText() {
  json objects = json::array();
  objects.push_back(Object("Main Camera", {{{"type", "Camera"}, {"orthographicSize", 8}}},
                           {{"tag", "MainCamera"}, {"position", {0, 0, -10}}}));
  objects.push_back(Object("House", {{{"type", "VisualState"}}}, {{"position", {-9.5, 0.5, 0}}}));
  objects.push_back(Object("BreakPoint",
                           {{{"type", "BoxCollider2D"}, {"size", {0.2, 3}}, {"isTrigger", true}}},
                           {{"tag", "BreakPoint"}, {"position", {-5, 0.5, 0}}}));
  objects.push_back(
      Object("Character", {{{"type", "Rigidbody2D"}, {"bodyType", 1}}},
             {{"position", {-9.5, 0.5, 0}},
              {"children",
               {Object("Sensor", {{{"type", "BoxCollider2D"}, {"size", {0.6, 1.6}}, {"isTrigger", true}},
                                  {{"type", "CharacterTrigger"}}}),
                Object("Dog", {{{"type", "SkeletonAnimation"}}})}}}));
  objects.push_back(Object("Themes", {{{"type", "ThemeManager"},
                                       {"beginState", "House"},
                                       {"characterTrigger", "Sensor"},
                                       {"charRoot", "Character"},
                                       {"dogAnim", "Dog"}}}));
  objects.push_back(Object("CellTemplate",
                           {{{"type", "SpriteRenderer"}}, {{"type", "BoxCollider2D"}, {"isTrigger", true}}},
                           {{"tag", "Block"}, {"active", false}}));
  objects.push_back(Object("HoldTemplate",
                           {{{"type", "BoxCollider2D"}, {"isTrigger", true}}, {{"type", "HoldTile"}}},
                           {{"tag", "Hold"}, {"active", false}}));
  objects.push_back(
      Object("GroundTemplate", {{{"type", "BoxCollider2D"}}}, {{"tag", "Ground"}, {"active", false}}));
  // The ground as the levels lay it: reaching out from the grid's corners, so
  // it touches no hold cell.
  json ground = json::array();
  const std::tuple<const char*, json, json> grounds[] = {{"GroundLeft", {8, 3.2}, {-4, -1.6}},
                                                         {"GroundRight", {8, 3.2}, {4, -1.6}},
                                                         {"GroundMid", {10, 1}, {5, -0.5}}};
  for (const auto& [name, size, offset] : grounds)
    ground.push_back(
        Object(name, {{{"type", "BoxCollider2D"}, {"size", size}, {"offset", offset}}}, {{"tag", "Ground"}}));
  objects.push_back(Object("Hold",
                           {{{"type", "HoldManager"},
                             {"holdSize", {10, 4}},
                             {"margin", {1, -1}},
                             {"padding", {0.5, -0.5}},
                             {"holdTemplate", "HoldTemplate"},
                             {"groundTemplate", "GroundTemplate"},
                             {"groundLeft", "GroundLeft"},
                             {"groundright", "GroundRight"},
                             {"groundMid", "GroundMid"}}},
                           {{"position", {-2, 0, 0}}, {"children", ground}}));
  json names = json::array();
  for (int i = 0; i < 20; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'B');  // not "B" + ...: GCC 12 warns falsely (-Wrestrict) at -O2
    names.push_back(name);
    objects.push_back(Object(name,
                             {{{"type", "Block"},
                               {"pattern", "a\ta\ta\ta"},
                               {"view", {"a"}},
                               {"margin", {1, -1}},
                               {"cellTemplate", "CellTemplate"}}},
                             {{"position", {-8 + (i % 4) * 4, 3 + (i / 4), 0}}}));
  }
  objects.push_back(Object("GameManager", {{{"type", "GameManager"},
                                            {"themeManager", "Themes"},
                                            {"cam", "Main Camera"},
                                            {"breakPoint", "BreakPoint"},
                                            {"blocks", names},
                                            {"hold", "Hold"}}}));
  return json{{"objects", objects}}.dump();
}

// An engine with the HUD of the start-up scene and the level in play.
struct Session {
  engine::KeyValueStore store;
  engine::Engine engine;
  GameManager* gm = nullptr;
  Session() {
    engine::Log::SetConsole(false);
    engine::KeyValueStore::SetCurrent(&store);
    GameHost::RegisterAllComponents();
    ConnectLayers();  // in the engine's run
    PlayerDataService::Forget();
    PlayerDataService::Instance()->currentLevel = 2;
    PlayerDataService::Instance()->enableVibrate = false;
    engine.LoadSceneFromText("Initial",
                             R"({"objects": [{"name": "HUD", "components": [{"type": "UIManager"}]}]})");
    engine.LoadSceneFromText("Level2", LevelText());
    gm = engine.FindObjectOfType<GameManager>();
    for (int i = 0; i < 600 && !gm->GameStart(); ++i) engine.Frame(1.0f / 60);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  }
  ~Session() {
    PlayerDataService::Forget();
    engine::KeyValueStore::SetCurrent(nullptr);
  }
};

void FrameDuringPlay(benchmark::State& state) {
  Session s;
  if (!s.gm->GameStart()) state.SkipWithError("the level never started");
  for (auto _ : state) s.engine.Frame(1.0f / 60);
  if (s.gm->isEndGame) state.SkipWithError("the level ended during the run");
}
BENCHMARK(FrameDuringPlay)->Unit(benchmark::kMicrosecond);

void LoadAndBuildLevel(benchmark::State& state) {
  BenchDir dir;
  std::ofstream(dir.path / "Level2.json") << LevelText();
  engine::Log::SetConsole(false);
  GameHost::RegisterAllComponents();
  engine::Engine engine;
  engine.SetScenesDir(dir.path.string());
  for (auto _ : state) {
    engine.LoadSceneNow("Level2");
    benchmark::DoNotOptimize(engine.activeScene());
  }
}
BENCHMARK(LoadAndBuildLevel)->Unit(benchmark::kMillisecond);

// A 4-cell block released with its first cell at x (row 0); only TouchEnd is
// timed. An accepted drop is taken back with undo; a refused one goes back by
// itself, with its colliders on again and a shrink tween started.
void TimeDrop(benchmark::State& state, float x, bool accepted) {
  Session s;
  Block* b = s.gm->blocks[0].get();
  b->transform()->SetLocalScale({1, 1, 1});
  b->SetEnableCollider(false);
  for (auto _ : state) {
    s.gm->block.Reset(b);
    b->SetPosition({x, -0.5f, 0});
    const auto begin = std::chrono::steady_clock::now();
    s.gm->TouchEnd();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (b->Mapped != accepted)
      state.SkipWithError(accepted ? "the drop was refused" : "the drop was accepted");
    if (accepted) s.gm->Undo();
    engine::Tween::KillTarget(b->transform());
    b->SetEnableCollider(false);
  }
}

// Over row 0 of the grid: the pick-up's casts, the grid's check, the snap and the cells filled.
void TouchEndDropTest(benchmark::State& state) { TimeDrop(state, -1.5f, true); }
BENCHMARK(TouchEndDropTest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

// The last cell on the right-hand ground: refused.
void TouchEndRefusedDrop(benchmark::State& state) { TimeDrop(state, -2 + 7.5f, false); }
BENCHMARK(TouchEndRefusedDrop)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

// Times the whole game's headless frames at rest: level 40 from two seconds
// after its start sequence has ended (the character in, the blocks grown,
// nobody touching anything), then, in the same game, a scene holding only a
// camera in its place (the start-up scene's objects, the HUD and the
// services, go on as they do under a level), 600 frames each.
class RestTimer : public FrameDriver {
 public:
  explicit RestTimer(std::string emptyScene) : empty_(std::move(emptyScene)) {}
  void Begin(engine::Engine&) override { PlayerDataService::Instance()->SetLevel(40); }
  // Only the frame is timed: from the end of one call to the start of the next.
  bool AfterFrame(engine::Engine& engine) override {
    const auto now = std::chrono::steady_clock::now();
    std::vector<double>& timed = level.size() < kFrames ? level : empty;
    if (settled_ >= kSettle) timed.push_back(std::chrono::duration<double, std::micro>(now - last_).count());
    if (&timed == &level) {
      if (settled_ >= kSettle ? gm_ && !gm_->isEndGame : Started(engine)) {
        ++settled_;
      } else if (settled_ >= kSettle) {
        failed = true;  // the level ended or went while it was timed
        return false;
      }
      if (level.size() == kFrames) {
        engine.LoadSceneNow(empty_);
        settled_ = 0;
      }
    } else {
      ++settled_;
    }
    last_ = std::chrono::steady_clock::now();
    return empty.size() < kFrames;
  }
  int ExitCode() const override { return 0; }
  std::vector<double> level, empty;
  bool failed = false;

 private:
  static constexpr int kSettle = 120;
  static constexpr size_t kFrames = 600;
  bool Started(engine::Engine& engine) {
    gm_.Reset(engine.FindObjectOfType<GameManager>());
    return gm_ && gm_->GameStart() && !gm_->isEndGame;
  }
  std::string empty_;
  int settled_ = 0;
  engine::Ref<GameManager> gm_;
  std::chrono::steady_clock::time_point last_;
};

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void HeadlessFrameAtRest(benchmark::State& state) {
  BenchDir dir;
  const auto empty = dir.path / "empty.json";
  std::ofstream(empty) << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",)"
                          R"( "components": [{"type": "Camera"}]}]})";
  std::vector<double> level, bare;
  for (auto _ : state) {
    for (int turn = 0; turn < 3; ++turn) {
      LaunchOptions options;
      options.headless = true;
      options.seconds = 120;
      options.seed = 7;
      options.dataDir = (dir.path / ("turn" + std::to_string(turn))).string();
      std::filesystem::create_directories(options.dataDir);
      RestTimer timer(empty.string());
      engine::Log::SetConsole(false);
      GameHost(options, timer).Run();
      if (timer.failed || timer.empty.empty()) {
        state.SkipWithError("level 40 never came to rest, or the empty scene did not run");
        return;
      }
      level.push_back(MedianOf(timer.level));
      bare.push_back(MedianOf(timer.empty));
    }
  }
  std::sort(level.begin(), level.end());
  std::sort(bare.begin(), bare.end());
  state.counters["empty_us_min"] = bare.front();
  state.counters["empty_us_median"] = bare[bare.size() / 2];
  state.counters["empty_us_max"] = bare.back();
  state.counters["level40_us_min"] = level.front();
  state.counters["level40_us_median"] = level[level.size() / 2];
  state.counters["level40_us_max"] = level.back();
  state.counters["ratio"] = level[level.size() / 2] / bare[bare.size() / 2];
}
BENCHMARK(HeadlessFrameAtRest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
