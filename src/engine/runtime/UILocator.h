// Finds where a UI object shows on the screen, for whatever taps it from
// outside the game: the built-in player and the tests.
#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Engine;

struct UILocator {
  // The centre of the active UI object named `objectName`, in screen pixels,
  // looking in the topmost canvas first; none when no canvas shows it.
  static std::optional<Vector2> ScreenCentreOf(Engine& engine, const std::string& objectName);
};

}  // namespace engine
