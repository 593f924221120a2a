// The sound effects a level and the HUD ask for; each value is the index of
// its clip in the sound manager's clips.
#pragma once
#include <cstdint>

enum class SoundFx : int32_t {
  button_click = 0,
  teris = 1,
  lose = 2,
  win = 3,
  hit = 4,
  bee = 5,
  boom = 6,
  revert = 7,  // a refused drop goes back to where it was picked up
};
