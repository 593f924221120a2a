#include "app/GameHost.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>

#include "ads/AdsComponents.h"
#include "analytics/AnalyticsComponents.h"
#include "app/AdOverlay.h"
#include "app/AppComponents.h"
#include "app/DesktopKeys.h"
#include "app/FrameDriver.h"
#include "app/LayerWiring.h"
#include "app/ScriptTargets.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/BuildId.h"
#include "engine/core/DataDir.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/storage/EventStore.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/InputScript.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneError.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/render/ArtCache.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/TextureAtlas.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WebOpener.h"
#include "engine/runtime/WindowRunner.h"
#include "content/GameArt.h"
#include "content/RegisterGameArt.h"
#include "engine/core/Application.h"
#include "engine/platform/StopSignal.h"
#include "game/GameComponents.h"
#include "game/LevelName.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/Services.h"
#include "sdk/ServicesSettings.h"

// Each layer lists its own types; add a layer's function here once.
void GameHost::RegisterAllComponents() {
  engine::RegisterEngineComponents();
  content::RegisterGameArt();  // not components, but every run and test needs the same sprite sizes
  RegisterAppComponents();
  RegisterScriptTargets();
  RegisterAdsComponents();
  sdk::AdNetwork::RegisterScriptCommands();
  RegisterAnalyticsComponents();
  RegisterGameComponents();
}

// A window on a virtual display (as under xvfb-run) shows nobody anything:
// the terminal says where the window is, how it ends and how to see it.
void GameHost::SayWindowOpened() {
#ifndef __EMSCRIPTEN__  // in a page the window is the page, in plain sight
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
  std::cerr << "gapfill: the game window is open on display " << (display ? display : "?")
            << "; close it, or press Ctrl+C here, to quit.\n"
            << "gapfill: on a virtual display nothing can be seen: 'gapfill --screenshot shot.png --seconds 10'"
               " saves a picture of the window instead.\n";
#endif
}

int GameHost::Run() {
  // Before the window: SDL leaves handlers already installed alone.
  engine::StopSignal::Install();
  const bool screenshot = !options_.screenshotPath.empty();
  const bool headless = options_.headless || driver_;
  if (headless && screenshot) {
    engine::Log::Error("--screenshot needs the window; it cannot be used with --headless");
    return 2;
  }
  // The run's values (the network switch, the layers' links, the seed, the
  // log file) are set in it before anything of the run starts, the services'
  // threads first among them, so no request goes out before --network off
  // holds; the engine plays in it, and everything set here ends with it.
  engine::RunState run;
  if (options_.network)
    engine::Network::SetOverride(*options_.network ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
  const engine::DataDirResult dir = engine::DataDir::Resolve(options_.dataDir);
  if (!dir.ok()) {
    engine::Log::Error(dir.error);
    return 1;
  }
  if (headless) {
    KeepLog(dir.path);
    return RunWith(run, dir.path, OpenStores(dir.path), nullptr);
  }
  // The log and the stores are opened while the window is made, once the
  // video system has started: where no display can be reached, the player's
  // folder is left as it is.
  std::future<Stores> stores;
  // In a browser the sounds are made while the window opens; on the desktop
  // only once the first frame shows (RunWindow).
#ifdef __EMSCRIPTEN__
  sounds_ = std::async(std::launch::async, content::GameSounds);
#endif
  engine::SdlWindow::Options windowOptions;
  windowOptions.vsync = !screenshot;  // a screenshot run steps as fast as it can
#ifndef __EMSCRIPTEN__  // a page's canvas has its size only once the page has laid it out
  PlaceWindow(windowOptions);
  windowOptions.onVideoStarted = [this, &windowOptions, &stores, path = dir.path] {
    KeepLog(path);
    stores = std::async(std::launch::async, [path] { return OpenStores(path); });
    artScale_ = engine::SdlRenderBackend::ArtScaleFor(
        engine::SdlWindow::LetterboxFor(engine::SdlWindow::Resolve(windowOptions)));
    StartArt();
  };
#endif
  std::string why;
  auto window = engine::SdlWindow::Open(windowOptions, &why);
  if (!window) {
    if (screenshot) {
      engine::Log::Error("No display can be opened (" + why + "): no screenshot can be taken");
      return 1;
    }
    // A run that names what it plays (its seconds, a script, a scene) plays
    // that headless, so `--scene 60` is refused there as in the window; only
    // a player's plain start becomes the built-in player's.
    const bool plainStart =
        !options_.secondsGiven && options_.scriptPath.empty() && options_.scene == LaunchOptions{}.scene;
    if (plainStart) {
      engine::Log::Warning("No display can be opened (" + why +
                           "): the built-in player plays levels 1 to 50 headless instead (gapfill autoplay)");
      return kNoDisplay;
    }
    engine::Log::Warning("No display can be opened (" + why + "): running headless instead");
  } else if (!screenshot) {
    SayWindowOpened();
  }
#ifdef __EMSCRIPTEN__
  // The page's canvas has its size now: the loading screen's art is painted
  // while the game is set up, not on the page's thread at the first frame.
  // (A page keeps no art cache: its megabytes would go to the browser's
  // storage with the data folder's copies.)
  if (window) {
    artScale_ = engine::SdlRenderBackend::ArtScaleFor(window->letterbox());
    PaintLoadingArtAhead();
  }
#endif
  if (stores.valid()) return RunWith(run, dir.path, stores.get(), window.get());
  KeepLog(dir.path);
  return RunWith(run, dir.path, OpenStores(dir.path), window.get());
}

// The window opens at the size asked for on the command line, or where the
// player left it last time, or at the largest size that fits the screen.
void GameHost::PlaceWindow(engine::SdlWindow::Options& window) {
  const engine::DataDirResult dir = engine::DataDir::Resolve(options_.dataDir);
  std::optional<engine::WindowPlace> kept;
  if (dir.ok()) {
    placeFile_ = dir.path / engine::WindowPlace::kFileName;
    std::string why;
    kept = engine::WindowPlace::Read(placeFile_, why);
    if (!why.empty())
      engine::Log::Warning("The window's last place is not used (" + placeFile_.string() + ": " + why + ")");
  }
  if (options_.window) {
    window.place = options_.window;
    window.keepSize = true;
    if (kept) {
      window.place->x = kept->x;
      window.place->y = kept->y;
    }
  } else if (kept) {
    window.place = kept;
  } else {
    window.fitDisplay = true;
  }
}

void GameHost::KeepWindowPlace(const engine::SdlWindow& window) {
  // A screenshot run shows nobody a window: it leaves the player's place alone.
  if (placeFile_.empty() || !options_.screenshotPath.empty()) return;
  std::string why;
  if (!window.place().Write(placeFile_, why)) engine::Log::Warning("The window's place is not kept: " + why);
}

void GameHost::StartArt() {
  // The art is read from the data folder's cache while the window is made
  // and the game set up (painted at the first frame, and kept there, when it
  // holds none for this build at this size); a first start paints the
  // loading screen's art meanwhile, where its first frame would wait for it.
  const engine::DataDirResult dir = engine::DataDir::Resolve(options_.dataDir);
  if (!dir.ok()) return;
  artCache_.emplace(dir.path / engine::ArtCache::kFileName, engine::BuildId());
  cachedArt_ = std::async(std::launch::async, [cache = *artCache_, scale = artScale_] {
    return cache.Read(content::GameArt(), scale);
  });
  std::error_code ec;
  if (!std::filesystem::exists(artCache_->file(), ec)) PaintLoadingArtAhead();
}

void GameHost::PaintLoadingArtAhead() {
  loadingArt_ = std::async(std::launch::async, [scale = artScale_] {
    return engine::TextureAtlas::Paint(content::LoadingScreenArt(), scale);
  });
}

void GameHost::KeepLog(const std::filesystem::path& dataDir) {
  // The terminal shows warnings and errors; the whole log of the run is kept
  // in the data folder.
  if (std::string why; !engine::Log::SetFile(dataDir / kLogFileName, &why))
    engine::Log::Warning("No log file: " + why);
}

GameHost::Stores GameHost::OpenStores(const std::filesystem::path& dataDir) {
  Stores stores;
  stores.prefs = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::FileIn(dataDir));
  stores.events = std::make_unique<engine::EventStore>(engine::EventStore::FileIn(dataDir));
  return stores;
}

int GameHost::RunWith(engine::RunState& run, const std::filesystem::path& dataDir, Stores stores,
                      engine::SdlWindow* window) {
  RegisterAllComponents();
  ConnectLayers();
  engine::KeyValueStore& store = *stores.prefs;
  engine::EventStore& events = *stores.events;
  // Two games on one data folder would each lose what the other saved, and
  // the second could not record its events: it does not start.
  if (events.RecordedElsewhere()) {
    engine::Log::Error("Another gapfill is running on the data folder " + dataDir.string() +
                       "; only one can play on it at a time");
    return 1;
  }
  // Each store is current until it closes (before the run ends).
  engine::KeyValueStore::SetCurrent(&store);
  engine::EventStore::SetCurrent(&events);
  // Headless, a web page would open on nobody's screen: say so instead.
  if (!window) {
    engine::WebOpener::SetLauncher([](const std::string& url) {
      engine::Log::Info("Open URL " + url);
      return true;
    });
  }
  // Without --seed every run draws differently; with it a run replays exactly.
  engine::Random::InitState(options_.seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  sdk::ServicesSettings serviceSettings;
  serviceSettings.configUrl = options_.configUrl;
  serviceSettings.analyticsUrl = options_.analyticsUrl;
  serviceSettings.analyticsFormat = options_.analyticsFormat;
  serviceSettings.conversionDataPath = options_.conversionDataPath;
  sdk::Services services(serviceSettings);

  std::optional<sdk::AdNetworkSettings> adNetwork;
  if (!options_.adNetworkPath.empty()) {
    try {
      adNetwork = sdk::AdNetworkSettings::LoadFile(options_.adNetworkPath);
    } catch (const sdk::AdNetworkSettingsError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }
  std::optional<engine::InputScript> script;
  if (!options_.scriptPath.empty()) {
    try {
      script = engine::InputScript::Load(options_.scriptPath);
    } catch (const engine::ScriptError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }
  engine::Engine engine(run);
  // The ad network is the run's, as the engine is.
  if (adNetwork) sdk::AdNetworkSettings::SetCurrent(std::move(*adNetwork));
  try {
    engine.LoadBuildList();
  } catch (const engine::SceneError& e) {
    engine::Log::Error(e.what());
    return 1;
  }
  // `--scene 60` names a level that play reaches but no scene holds: a usage
  // mistake, said as solve says it, not a scene file that failed to load.
  if (const std::string why = MissingLevelScene(engine.buildList(), options_.scene); !why.empty()) {
    engine::Log::Error("--scene: " + why);
    return 2;
  }
  // A full-screen ad takes the pointer from the window's events and from a
  // script's or driver's alike.
  AdOverlay ads;
  ads.TakePointerFrom(engine.input());
#ifdef __EMSCRIPTEN__
  // A page always has its canvas: the headless runner stays out of it.
  const int result = window ? RunWindow(engine, *window, std::move(script)) : 1;
#else
  const int result =
      window ? RunWindow(engine, *window, std::move(script)) : RunHeadless(engine, std::move(script));
#endif
  store.Flush();
  if (const int signal = engine::StopSignal::Received()) {
    engine::Log::Info("Stopped by signal " + std::to_string(signal));
    return 128 + signal;
  }
  return result;
}

int GameHost::RunHeadless(engine::Engine& engine, std::optional<engine::InputScript> script) {
  engine::HeadlessOptions headless;
  headless.seconds = options_.seconds;
  headless.dt = options_.dt;
  headless.scene = options_.scene;
  headless.script = std::move(script);
  engine::HeadlessRunner runner(engine, std::move(headless));
  engine::Application::headless = true;  // for this run
  if (!driver_) return runner.Run();
  driver_->Begin(engine);
  if (!runner.OpenFirstScene()) return 1;
  while (runner.StepFrame() && driver_->AfterFrame(engine)) {
  }
  return driver_->ExitCode();
}

int GameHost::RunWindow(engine::Engine& engine, engine::SdlWindow& window,
                        std::optional<engine::InputScript> script) {
  // The sounds are made and the audio device opens on another thread once
  // the first frame shows: started before, they slowed the window's opening.
  // The engine takes the back end once it is made, and sources playing by then
  // (the loading screen's music) start on it. In a browser the sound belongs
  // to the page's own thread, so it opens there, when the engine first asks
  // after the player's first touch (making the page's audio takes a good part
  // of a frame, and the browser lets its sound start only from then).
#ifdef __EMSCRIPTEN__
  constexpr auto kAudioLaunch = std::launch::deferred;
#else
  constexpr auto kAudioLaunch = std::launch::async;
#endif
  auto renderer = std::make_unique<engine::SdlRenderBackend>(window, content::GameArt);
  // On the desktop made once the start's art is all in its textures: made
  // beside its painting or reading, the sounds' buffers added to the start's
  // peak. (In a page the frame that asks for them is the art's own thread.)
  auto openAudio = [this, allArt = renderer->allArtTaken()]() -> std::unique_ptr<engine::AudioBackend> {
#ifndef __EMSCRIPTEN__
    allArt.wait_for(std::chrono::seconds(2));
#endif
    std::string why;
    auto backend = engine::SdlAudioBackend::Open(sounds_.valid() ? sounds_.get() : content::GameSounds(), &why);
    if (!backend) engine::Log::Warning("No sound: " + why);
    return backend;
  };
  renderer->Init();
  if (artCache_) renderer->UseCache(std::move(*artCache_), std::move(cachedArt_), artScale_);
  if (loadingArt_.valid()) renderer->UsePaintedAhead(std::move(loadingArt_), artScale_);
  // In the window an ad stays until the player closes it.
  sdk::AdNetwork::SetAutoClose(false);
  renderer->AddOverlay(&AdOverlay::Draw);
  engine.SetRenderBackend(std::move(renderer));
  engine::WindowRunOptions run;
  run.scene = options_.scene;
  run.dt = options_.dt;
  run.screenshotPath = options_.screenshotPath;
  run.script = std::move(script);
  if (options_.secondsGiven || !run.screenshotPath.empty()) run.seconds = options_.seconds;
  engine::WindowRunner runner(engine, window, std::move(run));
  runner.SetEscape(&DesktopKeys::Escape);
  runner.SetAfterFirstFrame(
      [&engine, openAudio] { engine.SetAudioBackendWhenReady(std::async(kAudioLaunch, openAudio)); });
  runner.SetOnFocus([&engine](bool focused) {
    if (engine::AudioBackend* audio = engine.audio()) audio->PauseAll(!focused);
    // A phone's app out of sight may never come back, nor a page's tab.
    if (!focused) sdk::Services::Current().PostNow();
  });
  const int result = runner.Run();
  KeepWindowPlace(window);
  engine.SetRenderBackend(nullptr);  // its textures go before the window's renderer
  engine.SetAudioBackend(nullptr);
  return result;
}
