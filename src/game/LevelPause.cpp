/*
 * Keeps the holds in a list under rising numbers, so Release finds its own entry even among
 * several with the same PauseBy.
 */
#include "game/LevelPause.h"

#include <algorithm>

void LevelPause::Take(Hold& hold, PauseBy by) {
  if (hold != 0) return;
  // Incremented first, so 0 stays free to mean none.
  hold = ++last_;
  holds_.emplace_back(hold, by);
}

void LevelPause::Release(Hold& hold) {
  std::erase_if(holds_, [hold](const auto& h) { return h.first == hold; });
  hold = 0;
}

bool LevelPause::IsHeld() const {
  return std::any_of(holds_.begin(), holds_.end(),
                     [](const auto& h) { return h.second != PauseBy::HintCard; });
}

bool LevelPause::IsHeldBy(PauseBy by) const {
  return std::any_of(holds_.begin(), holds_.end(), [by](const auto& h) { return h.second == by; });
}
