// The level-to-scene rule: levels up to 50 play their own scene; each level
// above 50 plays a scene from 30 to 49, drawn the first time it is entered and
// kept in the prefs store for every later entry.
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/GameManager.h"

void GameManager::LoadLevel(int level) {
  int scene = level;
  if (level > 50) {
    auto& store = engine::KeyValueStore::Current();
    const std::string key = "r_level_" + std::to_string(level);
    // Drawn even when the level is already mapped, so the random sequence
    // does not depend on what was played before.
    const int r = engine::Random::Range(30, 50);
    const int64_t stored = store.GetInt(key, -1);  // -1 when missing or not a number
    if (stored >= 30 && stored <= 49) {
      scene = static_cast<int>(stored);
    } else {
      // Missing, or a value that names no scene of the band (an edited or
      // damaged store): drawn again and kept, as on the first entry.
      scene = r;
      store.SetInt(key, r);
      store.Flush();
    }
  } else if (level < 1) {
    engine::Log::Warning("LoadLevel: level " + std::to_string(level) + " has no scene, entering Level1");
    scene = 1;
  }
  engine::Engine::Current()->LoadScene("Level" + std::to_string(scene));
}
