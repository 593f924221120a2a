// Fixed names and timings shared by the puzzle code: tags the scenes must use,
// the character's animation names and the idle-hint delay.
#pragma once

struct Const {
  static constexpr float DICRECTIONAL_TIME = 5.0f;

  static constexpr const char* TAG_BLOCK = "Block";
  static constexpr const char* TAG_HOLD = "Hold";
  static constexpr const char* TAG_GROUND = "Ground";
  static constexpr const char* TAG_BREAK_POINT = "BreakPoint";
  static constexpr const char* TAG_GOAL = "Goal";

  static constexpr const char* ANIM_IDLE_RUSH = "idle_rush";
  static constexpr const char* ANIM_IDLE = "idle";
  static constexpr const char* ANIM_MOVE = "move";
  static constexpr const char* ANIM_MOVE_RUSH = "move_rush";
  static constexpr const char* ANIM_LOSE = "lose";
  static constexpr const char* ANIM_WIN = "win";
};
