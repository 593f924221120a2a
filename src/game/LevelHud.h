// The HUD as a level sees it: the pause that stops the level's frame
// loop, the booster callbacks the level registers at its start, and what the
// level tells the HUD. The app's HUD implements it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/LevelPause.h"

class LevelHud {
 public:
  virtual ~LevelHud() = default;

  // Held by the settings popup, rewarded ads, the no-internet popup and the
  // hint card, each letting go of its own hold only.
  LevelPause Pause;
  // Set by the level controller at every level start.
  std::function<void()> OnUndo;
  std::function<void()> OnAddTime;
  std::function<bool()> CanUndo;
  // True while the level is still on: once it has ended, won or lost, no extra
  // time is taken or paid for.
  std::function<bool()> CanAddTime;
  // False once the level is won: the win is kept and NEXT is coming, so a
  // skip (and its ad) would buy nothing.
  std::function<bool()> CanSkip;

  // Called by the level controller.
  virtual void SetLimit(bool isLimit, float time) = 0;
  virtual void SetTimeLeft(float time) = 0;
  virtual void SetDirectional(bool isenable) = 0;
  // The last drop filled the gap: the level is won from this moment, kept
  // before its sequence plays and its popup shows.
  virtual void KeepWin() {}
  virtual void Win() = 0;
  virtual void Lose() = 0;
  // The level was lost because its time ran out: the fail popup says so.
  virtual void LoseTimeUp() { Lose(); }
  // A stretch of world height, bottom to top.
  struct Span {
    float bottom, top;
  };
  // A level's one-time hint (MechanicHint): words and a picture, until
  // hidden, on a card that leaves the heights in `keepClear` in view.
  virtual void ShowHint(const std::string& text, const std::string& icon,
                        const std::vector<Span>& keepClear) {}
  virtual void HideHint() {}
};
