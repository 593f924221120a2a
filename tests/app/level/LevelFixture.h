// Plays fixture levels headless inside the app shell: a stand-in start-up
// scene (HUD, sound, explosion pool) survives while a level scene loads.
#pragma once
#include <string>

#include "support/AppFixture.h"
#include "support/LevelDriver.h"

class UIManager;

namespace gapfill::test {

class LevelFixture : public LevelDriver<AppFixture> {
 protected:
  // Loads the start-up stand-in, then the fixture level as player level `level`.
  void Play(const std::string& fixture, int level);
  // The same with the game's own scene "LevelN" as player level N.
  void PlayShipped(int level);
  UIManager& hud();

 private:
  void PlayFile(const std::string& path, int level);
};

}  // namespace gapfill::test
