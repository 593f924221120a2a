#include "app/GameHost.h"

#include <cstdlib>

#include "app/AppComponents.h"
#include "engine/Engine.h"
#include "engine/EngineComponents.h"
#include "engine/HeadlessRunner.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/SceneError.h"

// Each layer lists its own types; add a layer's function here once.
void GameHost::RegisterAllComponents() {
  engine::RegisterEngineComponents();
  RegisterAppComponents();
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
  return runner.Run();
}
