// A scene file (--scene, solve, author): built with every component type of
// every layer registered, then one frame stepped.
#include "app/GameHost.h"
#include "app/LayerWiring.h"
#include "engine/core/SceneError.h"
#include "engine/runtime/Engine.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* game = [] {
    GameHost::RegisterAllComponents();
    auto* engine = new engine::Engine();  // lives as long as the fuzzer
    ConnectLayers();                      // in its run
    return engine;
  }();
  try {
    game->LoadSceneFromText("Fuzz", fuzz::Text(data, size));
    game->Frame(1.0f / 60);
  } catch (const engine::SceneError&) {
    // the promised refusal
  }
  return 0;
}
