// The window's costs at 540 by 960 on the software renderer: a frame of a
// level in play against a bare SDL2 loop (clear, one texture, present), the
// 99th percentile frame, the cold start of the game to its first presented
// frame, and its resident memory while it runs. Needs a display (run under
// xvfb-run where there is none).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameHost.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "content/GameArt.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/platform/SdlWindow.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A level as the player sees it: background, house, goal, a walking
// character, the bee, blocks, the hold grid, ground, a celebration and the HUD.
const char* kLevel = R"({"objects": [
 {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 9.6}]},
 {"name": "bg", "position": [0, 0, 5], "components": [{"type": "SpriteRenderer", "sprite": "bg1", "sortingOrder": -10}]},
 {"name": "house", "position": [-3.5, -2, 0], "components": [{"type": "SpriteRenderer", "sprite": "house_dog"}]},
 {"name": "goal", "position": [3.5, -2, 0], "components": [{"type": "SpriteRenderer", "sprite": "toilet_dog"}]},
 {"name": "gl", "position": [-3, -5.2, 0], "components": [{"type": "SpriteRenderer", "sprite": "ground_left"}]},
 {"name": "gr", "position": [3, -5.2, 0], "components": [{"type": "SpriteRenderer", "sprite": "ground_right"}]},
 {"name": "gm", "position": [0, -6.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "ground_mid"}]},
 {"name": "h1", "position": [-0.5, -3.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "hold"}]},
 {"name": "h2", "position": [0.5, -3.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "hold"}]},
 {"name": "h3", "position": [-0.5, -4.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "hold"}]},
 {"name": "h4", "position": [0.5, -4.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "hold"}]},
 {"name": "bomb", "position": [0.5, -4.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "bomb", "sortingOrder": 1}]},
 {"name": "b1", "position": [-2, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "red", "sortingOrder": 3}]},
 {"name": "b2", "position": [-2, 2, 0], "components": [{"type": "SpriteRenderer", "sprite": "red", "sortingOrder": 3}]},
 {"name": "b3", "position": [0, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "blue", "sortingOrder": 3}]},
 {"name": "b4", "position": [1, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "blue", "sortingOrder": 3}]},
 {"name": "b5", "position": [2.5, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "green", "sortingOrder": 3}]},
 {"name": "b6", "position": [2.5, 2, 0], "components": [{"type": "SpriteRenderer", "sprite": "yellow", "sortingOrder": 3}]},
 {"name": "dog", "position": [-2, -2.5, 0], "components": [{"type": "SkeletonAnimation", "skeletonName": "dog", "animationName": "move", "sortingOrder": 5}]},
 {"name": "bee", "position": [2, -1, 0], "components": [{"type": "SkeletonAnimation", "skeletonName": "bee", "sortingOrder": 6}, {"type": "Animator", "states": ["BeeIdle", "BeeAttack"]}]},
 {"name": "win", "position": [0, 4, 0], "components": [{"type": "ParticleSystem", "loop": true, "playOnAwake": true, "rateOverTime": 40, "sprite": "confetti", "gravity": 3}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
   {"name": "label", "position": [0, 820, 0], "components": [{"type": "RectTransform", "size": [500, 100]}, {"type": "Image", "sprite": "ui_pill"}], "children": [
     {"name": "txt", "components": [{"type": "RectTransform", "size": [500, 100]}, {"type": "Text", "text": "LEVEL 12", "fontSize": 56, "color": [1,1,1,1]}]}]},
   {"name": "undo", "position": [-380, -820, 0], "components": [{"type": "RectTransform", "size": [140, 140]}, {"type": "Image", "sprite": "ui_button_round"}, {"type": "Button"}], "children": [
     {"name": "icon", "components": [{"type": "RectTransform", "size": [90, 90]}, {"type": "Image", "sprite": "icon_undo"}]},
     {"name": "count", "position": [50, -50, 0], "components": [{"type": "RectTransform", "size": [80, 50]}, {"type": "Text", "text": "x2", "fontSize": 36, "color": [1,1,1,1]}]}]},
   {"name": "set", "position": [380, 820, 0], "components": [{"type": "RectTransform", "size": [140, 140]}, {"type": "Image", "sprite": "ui_button_round"}, {"type": "Button"}], "children": [
     {"name": "icon", "components": [{"type": "RectTransform", "size": [90, 90]}, {"type": "Image", "sprite": "icon_settings"}]}]}
 ]}
]})";

bool HaveDisplay(benchmark::State& state) {
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  state.SkipWithError("no display: run under xvfb-run");
  return false;
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

std::unique_ptr<engine::SdlWindow> OpenWindow() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  engine::SdlWindow::Options o;
  o.vsync = false;
  std::string why;
  return engine::SdlWindow::Open(o, &why);
}

// Clears, draws one texture and presents: the least a frame can cost here.
class BareLoop {
 public:
  BareLoop() : window_(OpenWindow()), r_(window_->renderer()) {
    tex_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    std::vector<uint32_t> pixels(256 * 256, 0xff3080f0u);
    SDL_UpdateTexture(tex_, nullptr, pixels.data(), 256 * 4);
  }
  ~BareLoop() { SDL_DestroyTexture(tex_); }
  double Frame() {
    const auto t0 = Clock::now();
    SDL_SetRenderDrawColor(r_, 30, 30, 40, 255);
    SDL_RenderClear(r_);
    const SDL_Rect dst{142, 352, 256, 256};
    SDL_RenderCopy(r_, tex_, nullptr, &dst);
    SDL_RenderPresent(r_);
    SDL_PumpEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }

 private:
  std::unique_ptr<engine::SdlWindow> window_;
  SDL_Renderer* r_;
  SDL_Texture* tex_ = nullptr;
};

void BM_BareSdlLoop(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  BareLoop bare;
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(bare.Frame());
  Report(state, ms);
}
BENCHMARK(BM_BareSdlLoop)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  engine::Log::SetConsole(false);
  GameHost::RegisterAllComponents();
  auto window = OpenWindow();
  auto engine = std::make_unique<engine::Engine>();
  auto renderer = std::make_unique<engine::SdlRenderBackend>(*window, content::GameArt);
  renderer->Init();
  const engine::SdlRenderBackend* backend = renderer.get();
  double pixels = 0, regions = 0;
  engine->SetRenderBackend(std::move(renderer));
  engine->LoadSceneFromText("Level", kLevel);
  for (int i = 0; i < 30; ++i) engine->Frame(1.0f / 60);  // warm the text cache and the particles
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    window->PumpEvents(*engine);
    engine->Frame(1.0f / 60);
    window->Present();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    pixels += static_cast<double>(backend->painter().lastPixels());
    regions += static_cast<double>(backend->painter().lastRegions().size());
  }
  Report(state, ms);
  // How much of the screen a frame drew again, on average.
  state.counters["redrawn_share"] = pixels / static_cast<double>(state.iterations()) / (540.0 * 960.0);
  state.counters["regions"] = regions / static_cast<double>(state.iterations());
  engine->SetRenderBackend(nullptr);
  engine.reset();
}
BENCHMARK(BM_LevelFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// Starts the game in a window; returns its pid and a pipe of its log.
pid_t Spawn(const std::vector<std::string>& args, int& logFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::vector<std::string> store{GAPFILL_BINARY};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, GAPFILL_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  logFd = fds[0];
  return pid;
}

// Reads the log until a line holds `text`; false after `seconds`.
bool WaitFor(int fd, const std::string& text, double seconds) {
  std::string seen;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  char buf[4096];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

void Finish(pid_t pid, int fd) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const auto data = std::filesystem::temp_directory_path() / ("gapfill-bench-" + std::to_string(getpid()));
  std::vector<double> ms;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    int fd = -1;
    const auto t0 = Clock::now();
    const pid_t pid = Spawn({"--data-dir", data.string(), "--seconds", "30"}, fd);
    const bool seen = pid > 0 && WaitFor(fd, "First frame presented", 10);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (pid > 0) Finish(pid, fd);
    if (!seen) state.SkipWithError("the game presented no frame");
  }
  std::filesystem::remove_all(data);
  Report(state, ms);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

// Everything the game writes to its log until it ends.
std::string ReadToEnd(int fd) {
  std::string seen;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  return seen;
}

// The real game in its window, paced as a player sees it: level 1 with its
// tutorial played through the pointer to the win, the frame costs the game
// itself logs for the level, against the bare loop measured just before in
// this run at the same pace.
void BM_GameLevel1Frame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const auto data = std::filesystem::temp_directory_path() / ("gapfill-bench-play-" + std::to_string(getpid()));
  for (auto _ : state) {
    // Paced the way the game paces its frames, so both start their frames
    // after the same rest (a frame after a rest costs more than one straight
    // after another).
    std::vector<double> bare;
    {
      BareLoop loop;
      for (int i = 0; i < 600; ++i) {
        const auto start = Clock::now();
        bare.push_back(loop.Frame());
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / 60));
      }
    }
    std::sort(bare.begin(), bare.end());
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const auto script = data / "play.txt";
    std::ofstream(script) << "waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -1 0.5\nwait 1.5\n"
                             "drag @Block1 0 -1 0.5\nwait 3\n";
    int fd = -1;
    const pid_t pid = Spawn({"--data-dir", data.string(), "--seconds", "16", "--script", script.string()}, fd);
    if (pid < 0) {
      state.SkipWithError("the game did not start");
      break;
    }
    const std::string log = ReadToEnd(fd);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = log.find("Frames of Level1: ");
    size_t frames = 0;
    double median = 0, p99 = 0;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at, "Frames of Level1: %zu, median %lf ms, 99th percentile %lf ms", &frames,
                    &median, &p99) != 3) {
      state.SkipWithError("the game logged no frames of level 1");
      break;
    }
    state.counters["bare_median_ms"] = bare[bare.size() / 2];
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["ratio"] = median / bare[bare.size() / 2];
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameLevel1Frame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ResidentWhilePlaying(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const auto data =
      std::filesystem::temp_directory_path() / ("gapfill-bench-rss-" + std::to_string(getpid()));
  for (auto _ : state) {
    int fd = -1;
    const pid_t pid = Spawn({"--data-dir", data.string(), "--seconds", "30"}, fd);
    WaitFor(fd, "First frame presented", 10);
    // Drain the log while it plays for a few seconds, then read its resident size.
    WaitFor(fd, "\x01never", 5);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) state.counters["rss_mb"] = std::stod(line.substr(6)) / 1024;
    Finish(pid, fd);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ResidentWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
