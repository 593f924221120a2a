// Who holds a level still. The settings popup, a rewarded ad being asked for
// or shown, the no-internet popup and a level's hint card each take a hold of
// their own and let go of that hold only: one letting go never frees the level
// while another still holds it, and each hold has its one way out.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

enum class PauseBy : uint8_t { Settings, RewardedAd, NoInternet, HintCard };

class LevelPause {
 public:
  // One holder's hold; 0 is none.
  using Hold = uint32_t;

  // Takes a hold into `hold`, unless it holds one already.
  void Take(Hold& hold, PauseBy by);
  // Lets go of `hold`, and of nothing else; `hold` is none afterwards.
  void Release(Hold& hold);

  // Play stops: no pointer input, no play time, no clock, no idle hint. The
  // hint card is read while the player's hands stay free, so it is not one.
  bool IsHeld() const;
  // The clock and the idle hint stop: any hold, the hint card's too.
  bool HoldsClock() const { return !holds_.empty(); }
  bool IsHeldBy(PauseBy by) const;

 private:
  std::vector<std::pair<Hold, PauseBy>> holds_;
  Hold last_ = 0;
};
