// The app as the shell around a level: the HUD, the player record, the sound
// manager and the haptics, each reached as the level would reach it itself.
#pragma once
#include "game/LevelHost.h"

class AppLevelHost : public LevelHost {
 public:
  LevelHud* Hud() override;
  int CurrentLevel() override;
  bool EnableHandReview() override;
  void PlaySFX(SoundFx soundName) override;
  void PlayLoop(SoundFx soundName) override;
  void StopLoop() override;
  void Medium() override;
  void Light() override;
};
