// The window's costs at 540 by 960, each against a bare SDL2 loop (clear,
// one texture, present) measured in the same run: a frame of a level in play
// inside this process; then the real game and the bare loop as programs of
// their own, in turns under the same display: CPU per second over level 1
// played to its win and its busiest quarter second, resident memory while it
// plays, its frame costs, CPU per second with the settings popup open over a
// level and on a still screen (a full-screen ad), and spawn to the first
// presented frame at a first and a second start. Needs a display (run under
// xvfb-run where there is none). On the renderer the game chooses (the
// software one where there is no graphics device); SDL_RENDER_DRIVER=opengl
// or opengles2 runs the game and the bare loops on that one instead (the
// in-process frame keeps the software one).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchDir.h"
#include "app/GameHost.h"
#include "content/GameArt.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/runtime/Engine.h"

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

// ---- the game and the bare loop as whole processes, side by side ----

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A line of /proc/PID/status in MB: "VmRSS" the resident size now, "VmHWM"
// the most it has been (the kernel's own mark, which no sampling misses).
double StatusMb(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}

// What a process did, seen from outside: its CPU time (all threads) and
// resident size every quarter second, its resident high-water mark, and
// when each line of its log came.
struct Watched {
  struct Sample {
    double at, cpuMs, rssMb;  // seconds since the spawn
  };
  std::vector<Sample> samples;
  // The most it was resident: its VmHWM at every sample and before it is
  // told to end. Not the kernel's count at its end (wait4's ru_maxrss): a
  // spawned child starts in this process's memory, whose mark that count
  // takes in at the child's exec (41 MB once the in-process level had run).
  double peakMb = 0;
  std::vector<std::pair<double, std::string>> lines;
  bool started = false;
  // When the first line holding `text` came; negative when none did.
  double When(const std::string& text) const {
    for (const auto& [at, line] : lines)
      if (line.find(text) != std::string::npos) return at;
    return -1;
  }
  const std::string* Line(const std::string& text) const {
    for (const auto& l : lines)
      if (l.second.find(text) != std::string::npos) return &l.second;
    return nullptr;
  }
};

constexpr double kSlice = 0.25;
// The game's window is the bare loop's size, whatever the display's: the
// same pixels to draw, and art painted for them.
constexpr const char* kWindow = "540x960";

// Spawns `program` with `args` (its log read from stderr) and watches it until
// it ends, or until `stopAt` is in its log and `done` holds (then it is told
// to end).
Watched Watch(const std::string& program, const std::vector<std::string>& args,
              const std::string& stopAt = {}, double limit = 60, const std::function<bool()>& done = {}) {
  Watched w;
  int fds[2];
  if (pipe(fds) != 0) return w;
  std::vector<std::string> store{program};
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
  const auto t0 = Clock::now();
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return w;
  }
  w.started = true;
  clockid_t cpu{};
  const bool haveClock = clock_getcpuclockid(pid, &cpu) == 0;
  auto sample = [&] {
    timespec ts{};
    if (!haveClock || clock_gettime(cpu, &ts) != 0) return;
    w.samples.push_back(
        {Seconds(t0, Clock::now()), ts.tv_sec * 1e3 + ts.tv_nsec / 1e6, StatusMb(pid, "VmRSS")});
    w.peakMb = std::max(w.peakMb, StatusMb(pid, "VmHWM"));
  };
  sample();
  std::string partial;
  auto next = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSlice));
  bool told = false, seen = false;
  char buf[4096];
  while (true) {
    const auto now = Clock::now();
    if (!told && seen && (!done || done())) {
      w.peakMb = std::max(w.peakMb, StatusMb(pid, "VmHWM"));
      kill(pid, SIGTERM);
      told = true;
    }
    if (now >= next) {
      sample();
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSlice));
      continue;
    }
    if (!told && Seconds(t0, now) > limit) {
      w.peakMb = std::max(w.peakMb, StatusMb(pid, "VmHWM"));
      kill(pid, SIGTERM);
      told = true;
    }
    pollfd p{fds[0], POLLIN, 0};
    int wait =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
    if (seen && !told) wait = std::min(wait, 10);  // asking `done` often
    if (poll(&p, 1, wait) <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // it ended
    partial.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = partial.find('\n')) != std::string::npos; partial.erase(0, eol + 1)) {
      w.lines.emplace_back(Seconds(t0, Clock::now()), partial.substr(0, eol));
      if (!stopAt.empty() && w.lines.back().second.find(stopAt) != std::string::npos) seen = true;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return w;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// CPU per second between two moments, and that of the busiest quarter second
// between them (whole slices only), from a watched process's samples.
struct CpuFigures {
  double perSecond = 0, worstSlice = 0, peakRss = 0, medianRss = 0;
};
CpuFigures Between(const Watched& w, double from, double to) {
  CpuFigures f;
  const Watched::Sample* first = nullptr;
  const Watched::Sample* last = nullptr;
  std::vector<double> rss;
  for (size_t i = 0; i < w.samples.size(); ++i) {
    const auto& s = w.samples[i];
    if (s.at < from || s.at > to) continue;
    if (!first) first = &s;
    if (last) f.worstSlice = std::max(f.worstSlice, (s.cpuMs - last->cpuMs) / (s.at - last->at));
    last = &s;
    rss.push_back(s.rssMb);
    f.peakRss = std::max(f.peakRss, s.rssMb);
  }
  if (first && last && last->at > first->at)
    f.perSecond = (last->cpuMs - first->cpuMs) / (last->at - first->at);
  f.medianRss = Median(rss);
  return f;
}

// One turn of the bare loop (`whole` or `changed`) as a program of its own,
// 10 s: its CPU per second from a second after its first frame, its median
// resident size and its high-water mark; none (the benchmark told why) when
// it presented nothing.
struct BareFigures {
  double cpu, rss, peak;
};
std::optional<BareFigures> BareTurn(benchmark::State& state, const char* loop) {
  const Watched bare = Watch(BARE_LOOP_BINARY, {"10", loop});
  const double shown = bare.When("First frame presented");
  if (shown < 0) {
    state.SkipWithError("the bare loop presented no frame");
    return std::nullopt;
  }
  const CpuFigures b = Between(bare, shown + 1, 1e9);
  return BareFigures{b.perSecond, b.medianRss, bare.peakMb};
}

// Whether the run on `dir` ended level 1 in a win, as its analytics event says.
bool WonLevel1(const std::filesystem::path& dir) {
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);)
    if (line.find("\"name\":\"level_end\"") != std::string::npos &&
        line.find("[\"level\",\"text\",\"1\"]") != std::string::npos)
      return line.find("[\"success\",\"text\",\"true\"]") != std::string::npos;
  return false;
}

// Level 1 played through its tutorial to the win, slide-in and win popup
// included, against the bare loop, in five turns (the medians of fewer moved
// by a tenth or more from run to run here): CPU per second over the level,
// its busiest quarter second, resident memory while it plays, and the
// frame costs the game logs for the level.
void BM_Level1AgainstBareLoop(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  BenchDir data;
  const auto script = data.path / "play.txt";
  // Each block is let go with its cells on the centres of the hold cells it
  // fills. (Let go with them on the cells' edges, as this script once did,
  // a cell may fall to either side of an edge, and about one turn in five
  // lost the level and measured its fail popup instead.)
  std::ofstream(script) << "waitfor @TutorialHand\nwait 1\ndrag @Block2 -1 -0.5 0.5\nwait 1.5\n"
                           "drag @Block1 0 -0.5 0.5\nwait 3\n";
  std::vector<double> bareCpu, bareRss, barePeak, changedCpu, gameCpu, worst, gameRss, gamePeakRss, gamePeak,
      median, p99, slowest;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      // The two bare loops: the whole window every frame, and only what changed.
      const auto whole = BareTurn(state, "whole"), changed = BareTurn(state, "changed");
      if (!whole || !changed) return;
      bareCpu.push_back(whole->cpu);
      bareRss.push_back(whole->rss);
      barePeak.push_back(whole->peak);
      changedCpu.push_back(changed->cpu);

      const auto dir = data.path / ("run" + std::to_string(round));
      const Watched game =
          Watch(GAPFILL_BINARY, {"--verbose", "--window", kWindow, "--data-dir", dir.string(), "--seconds",
                                 "16", "--script", script.string()});
      const double from = game.When("Frames of Initial"), to = game.When("Frames of Level1");
      const std::string* costs = game.Line("Frames of Level1: ");
      size_t frames = 0;
      double m = 0, p = 0, s = 0;
      if (from < 0 || to < 0 || !costs ||
          std::sscanf(costs->c_str() + costs->find("Frames of Level1: "),
                      "Frames of Level1: %zu, median %lf ms, 99th percentile %lf ms, slowest %lf ms", &frames,
                      &m, &p, &s) != 4) {
        for (const auto& [at, line] : game.lines) std::fprintf(stderr, "%.2f %s\n", at, line.c_str());
        state.SkipWithError("the game logged no frames of level 1");
        return;
      }
      if (!WonLevel1(dir)) {
        state.SkipWithError("level 1 was not won (its level_end event says no success)");
        return;
      }
      // The level's last quarter second is its end, not its play.
      const CpuFigures g = Between(game, from, to - kSlice);
      gameCpu.push_back(g.perSecond);
      worst.push_back(g.worstSlice);
      gameRss.push_back(g.medianRss);
      gamePeakRss.push_back(g.peakRss);
      gamePeak.push_back(game.peakMb);
      median.push_back(m);
      p99.push_back(p);
      slowest.push_back(s);
    }
  }
  const double bc = Median(bareCpu), br = Median(bareRss), cc = Median(changedCpu);
  state.counters["bare_cpu_ms_per_s"] = bc;
  state.counters["changed_bare_cpu_ms_per_s"] = cc;
  state.counters["cpu_ms_per_s"] = Median(gameCpu);
  state.counters["cpu_ratio"] = Median(gameCpu) / bc;
  state.counters["cpu_ratio_to_changed"] = Median(gameCpu) / cc;
  state.counters["worst_slice_ratio"] = Median(worst) / bc;
  state.counters["bare_rss_mb"] = br;
  state.counters["rss_mb"] = Median(gameRss);
  // Sampled every quarter second (which misses short peaks), and the true
  // peak: the high-water marks of the game and the bare loop.
  state.counters["rss_sampled_peak_over_bare_mb"] = Median(gamePeakRss) - br;
  state.counters["bare_peak_mb"] = Median(barePeak);
  state.counters["peak_over_bare_mb"] = Median(gamePeak) - Median(barePeak);
  state.counters["frame_median_ms"] = Median(median);
  state.counters["frame_p99_ms"] = Median(p99);
  state.counters["frame_slowest_ms"] = *std::max_element(slowest.begin(), slowest.end());
}
BENCHMARK(BM_Level1AgainstBareLoop)->Iterations(1)->Unit(benchmark::kSecond);

// Whether the run on `dir` showed the settings popup, as its screen view event says.
bool ShowedSettings(const std::filesystem::path& dir) {
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);)
    if (line.find("\"name\":\"screen_view\"") != std::string::npos &&
        line.find("[\"screen_name\",\"text\",\"SettingPopup\"]") != std::string::npos)
      return true;
  return false;
}

// The settings popup open over level 2 (its character and bee still moving
// under the popup's dim, as the game's pause stops only the level's rules),
// in three turns with the two bare loops: CPU per second from the popup's
// fade's end on.
void BM_SettingsPopupAgainstBareLoop(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  BenchDir data;
  const auto script = data.path / "settings.txt";
  std::ofstream(script) << "wait 2\ntap @SettingButton\nwait 20\n";
  std::vector<double> bareCpu, changedCpu, gameCpu;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const auto whole = BareTurn(state, "whole"), changed = BareTurn(state, "changed");
      if (!whole || !changed) return;
      bareCpu.push_back(whole->cpu);
      changedCpu.push_back(changed->cpu);
      const auto dir = data.path / ("run" + std::to_string(round));
      const Watched game =
          Watch(GAPFILL_BINARY, {"--verbose", "--window", kWindow, "--data-dir", dir.string(), "--scene",
                                 "Level2", "--script", script.string(), "--seconds", "11"});
      const double shown = game.When("First frame presented");
      if (shown < 0 || !ShowedSettings(dir)) {
        for (const auto& [at, line] : game.lines) std::fprintf(stderr, "%.2f %s\n", at, line.c_str());
        state.SkipWithError("the settings popup was not shown");
        return;
      }
      // Tapped 2 s in, faded in by 3 s: from 4 s to 10 s.
      gameCpu.push_back(Between(game, shown + 4, shown + 10).perSecond);
    }
  }
  const double bc = Median(bareCpu), cc = Median(changedCpu), gc = Median(gameCpu);
  state.counters["bare_cpu_ms_per_s"] = bc;
  state.counters["changed_bare_cpu_ms_per_s"] = cc;
  state.counters["cpu_ms_per_s"] = gc;
  state.counters["cpu_ratio"] = gc / bc;
  state.counters["cpu_ratio_to_changed"] = gc / cc;
}
BENCHMARK(BM_SettingsPopupAgainstBareLoop)->Iterations(1)->Unit(benchmark::kSecond);

// Whether the run on `dir` showed a rewarded ad full screen, as its revenue event says.
bool ShowedRewardedAd(const std::filesystem::path& dir) {
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);)
    if (line.find("\"kind\":\"ad_revenue\"") != std::string::npos &&
        line.find("[\"ad_type\",\"text\",\"rewarded_video\"]") != std::string::npos)
      return true;
  return false;
}

// A screen where nothing that shows moves: a full-screen ad (level 2's SKIP,
// a rewarded ad) once its countdown has run out, the level going on unseen
// under it. In three turns with the two bare loops: CPU per second from 9 s
// to 14 s after the first frame (tapped at 2 s, its countdown over by 8 s).
void BM_StillScreenAgainstBareLoop(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  BenchDir data;
  const auto script = data.path / "still.txt";
  std::ofstream(script) << "wait 2\ntap @SkipButton\nwait 20\n";
  std::vector<double> bareCpu, changedCpu, gameCpu;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const auto whole = BareTurn(state, "whole"), changed = BareTurn(state, "changed");
      if (!whole || !changed) return;
      bareCpu.push_back(whole->cpu);
      changedCpu.push_back(changed->cpu);
      const auto dir = data.path / ("run" + std::to_string(round));
      const Watched game =
          Watch(GAPFILL_BINARY, {"--verbose", "--window", kWindow, "--data-dir", dir.string(), "--scene",
                                 "Level2", "--script", script.string(), "--seconds", "15"});
      const double shown = game.When("First frame presented");
      if (shown < 0 || !ShowedRewardedAd(dir)) {
        for (const auto& [at, line] : game.lines) std::fprintf(stderr, "%.2f %s\n", at, line.c_str());
        state.SkipWithError("the full-screen ad was not shown");
        return;
      }
      gameCpu.push_back(Between(game, shown + 9, shown + 14).perSecond);
    }
  }
  const double bc = Median(bareCpu), cc = Median(changedCpu), gc = Median(gameCpu);
  state.counters["bare_cpu_ms_per_s"] = bc;
  state.counters["changed_bare_cpu_ms_per_s"] = cc;
  state.counters["cpu_ms_per_s"] = gc;
  state.counters["cpu_ratio"] = gc / bc;
  state.counters["cpu_ratio_to_changed"] = gc / cc;
}
BENCHMARK(BM_StillScreenAgainstBareLoop)->Iterations(1)->Unit(benchmark::kSecond);

// Spawn to the first presented frame, in turns: the bare loop, the game's
// first start (an empty data folder; it runs on until it has kept its art)
// and its second (the same folder again, the art read from the cache).
void BM_StartAgainstBareLoop(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  std::vector<double> bare, first, second;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      BenchDir data;
      const Watched b = Watch(BARE_LOOP_BINARY, {"1"}, "First frame presented");
      const auto cache = data.path / "art-cache.bin";
      const std::vector<std::string> args{"--verbose", "--window", kWindow, "--data-dir", data.path.string()};
      const Watched g1 = Watch(GAPFILL_BINARY, args, "First frame presented", 10,
                               [&] { return std::filesystem::exists(cache); });
      const Watched g2 = Watch(GAPFILL_BINARY, args, "First frame presented", 10);
      const double tb = b.When("First frame presented"), t1 = g1.When("First frame presented"),
                   t2 = g2.When("First frame presented");
      if (tb < 0 || t1 < 0 || t2 < 0) {
        state.SkipWithError("no first frame");
        return;
      }
      if (!g2.Line("pictures read from")) {
        for (const auto& [at, line] : g1.lines) std::fprintf(stderr, "g1 %.3f %s\n", at, line.c_str());
        for (const auto& [at, line] : g2.lines) std::fprintf(stderr, "g2 %.3f %s\n", at, line.c_str());
        state.SkipWithError("the second start painted its art: the first kept none");
        return;
      }
      bare.push_back(tb * 1e3);
      first.push_back(t1 * 1e3);
      second.push_back(t2 * 1e3);
    }
  }
  state.counters["bare_ms"] = Median(bare);
  state.counters["first_start_ms"] = Median(first);
  state.counters["second_start_ms"] = Median(second);
  state.counters["first_ratio"] = Median(first) / Median(bare);
  state.counters["second_ratio"] = Median(second) / Median(bare);
}
BENCHMARK(BM_StartAgainstBareLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
