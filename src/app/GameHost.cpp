#include "app/GameHost.h"

#include <chrono>
#include <cstdlib>

#include "ads/AdsComponents.h"
#include "analytics/AnalyticsComponents.h"
#include "app/AppComponents.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/EngineComponents.h"
#include "engine/EventStore.h"
#include "engine/HeadlessRunner.h"
#include "engine/InputScript.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/Random.h"
#include "engine/SceneError.h"
#include "engine/WebOpener.h"
#include "game/GameComponents.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/Services.h"
#include "sdk/ServicesSettings.h"

// Each layer lists its own types; add a layer's function here once.
void GameHost::RegisterAllComponents() {
  engine::RegisterEngineComponents();
  RegisterAppComponents();
  RegisterAdsComponents();
  sdk::AdNetwork::RegisterScriptCommands();
  RegisterAnalyticsComponents();
  RegisterGameComponents();
}

int GameHost::Run() {
  if (!options_.headless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
      engine::Log::Warning("No display can be opened: running headless instead");
    } else {
      engine::Log::Warning("The window front end is not available in this build: running headless instead");
    }
  }
  return RunHeadless();
}

int GameHost::RunHeadless() {
  RegisterAllComponents();
  const engine::DataDirResult dir = engine::DataDir::Resolve(options_.dataDir);
  if (!dir.ok()) {
    engine::Log::Error(dir.error);
    return 1;
  }
  engine::KeyValueStore store(engine::KeyValueStore::FileIn(dir.path));
  engine::EventStore events(engine::EventStore::FileIn(dir.path));
  engine::KeyValueStore::SetCurrent(&store);
  engine::EventStore::SetCurrent(&events);
  // Headless, a web page would open on nobody's screen: say so instead.
  engine::WebOpener::SetLauncher([](const std::string& url) {
    engine::Log::Info("Open URL " + url);
    return true;
  });
  struct Unset {
    ~Unset() {
      engine::WebOpener::SetLauncher(nullptr);
      engine::KeyValueStore::SetCurrent(nullptr);
      engine::EventStore::SetCurrent(nullptr);
      engine::Network::SetOverride(std::nullopt);
    }
  } unset;
  // Without --seed every run draws differently; with it a run replays exactly.
  engine::Random::InitState(options_.seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  if (options_.network)
    engine::Network::SetOverride(*options_.network ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);

  sdk::ServicesSettings& serviceSettings = sdk::ServicesSettings::Current();
  serviceSettings.configUrl = options_.configUrl;
  serviceSettings.analyticsUrl = options_.analyticsUrl;
  serviceSettings.conversionDataPath = options_.conversionDataPath;
  sdk::Services services(serviceSettings);

  if (!options_.adNetworkPath.empty()) {
    try {
      sdk::AdNetworkSettings::SetCurrent(sdk::AdNetworkSettings::LoadFile(options_.adNetworkPath));
    } catch (const sdk::AdNetworkSettingsError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }
  engine::HeadlessOptions headless;
  headless.seconds = options_.seconds;
  headless.dt = options_.dt;
  headless.scene = options_.scene;
  if (!options_.scriptPath.empty()) {
    try {
      headless.script = engine::InputScript::Load(options_.scriptPath);
    } catch (const engine::ScriptError& e) {
      engine::Log::Error(e.what());
      return 2;
    }
  }
  engine::Engine engine;
  try {
    engine.LoadBuildList();
  } catch (const engine::SceneError& e) {
    engine::Log::Error(e.what());
    return 1;
  }
  engine::HeadlessRunner runner(engine, std::move(headless));
  const int result = runner.Run();
  store.Flush();
  return result;
}
