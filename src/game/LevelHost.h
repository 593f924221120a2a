// What a level needs from the shell around it: the HUD, the player's level and
// hand-pointer switch, sounds and haptics. The app installs its host as a run
// begins; without one there is no HUD, so a level keeps its own number to be
// played and goes to the start-up scene (as a level opened on its own does);
// the level counts as the first, the hand pointer is off and sounds and
// haptics do nothing.
#pragma once
#include <memory>

#include "engine/core/RunState.h"
#include "game/SoundFx.h"

class LevelHud;

class LevelHost {
 public:
  virtual ~LevelHost() = default;

  // The HUD, or none when the start-up scene was never loaded.
  virtual LevelHud* Hud() { return nullptr; }
  // The level being played (the player's level, or the one replayed) and the
  // player record's enableHandReview.
  virtual int CurrentLevel() { return 1; }
  virtual bool EnableHandReview() { return false; }
  virtual void PlaySFX(SoundFx soundName) {}
  virtual void PlayLoop(SoundFx soundName) {}
  virtual void StopLoop() {}
  // A medium haptic pulse (a block snaps in) and a light one (a drop is refused).
  virtual void Medium() {}
  virtual void Light() {}

  // The current run's host, or the one that does nothing.
  static LevelHost& Current() {
    static LevelHost none;  // holds nothing
    LevelHost* host = current_->get();
    return host ? *host : none;
  }
  // The host of the current run, kept until the run ends (its objects gone
  // first) or another is installed; none uninstalls.
  static void Install(std::shared_ptr<LevelHost> host) { current_ = std::move(host); }

 private:
  static inline const engine::RunValue<std::shared_ptr<LevelHost>> current_;
};
