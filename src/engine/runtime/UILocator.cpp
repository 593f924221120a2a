/*
 * Finds a UI node by name and converts the centre of its rectangle to screen coordinates. The
 * canvases come in draw order, so the list is walked backwards to try the one drawn last first.
 */
#include "engine/runtime/UILocator.h"

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILayout.h"

namespace engine {

std::optional<Vector2> UILocator::ScreenCentreOf(Engine& engine, const std::string& objectName) {
  std::vector<Canvas*> canvases;
  engine.ui().CanvasesInDrawOrder(canvases);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    std::optional<Vector2> found;
    UILayout::Visit(*canvas, [&](const UINode& n) {
      // The callback cannot end the walk, so this test keeps the first match.
      if (found || n.object->name != objectName) return;
      const Vector2 lo = n.RectMin(), hi = n.RectMax();
      found = canvas->CanvasToScreen(n.toCanvas.Apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}));
    });
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace engine
