/*
 * Finds the screen centre of a named UI object, searching canvases from last drawn to first.
 */
#include "engine/UILocator.h"

#include <vector>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIEventSystem.h"
#include "engine/UILayout.h"

namespace engine {

std::optional<Vector2> UILocator::ScreenCentreOf(Engine& engine, const std::string& objectName) {
  std::vector<Canvas*> canvases;
  engine.ui().CanvasesInDrawOrder(canvases);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    std::optional<Vector2> found;
    UILayout::Visit(*canvas, [&](const UINode& n) {
      // Visit continues after a match, so later nodes of the same name are skipped here.
      if (found || n.object->name != objectName) return;
      // The midpoint is taken in the node's own space, before its transform.
      const Vector2 lo = n.RectMin(), hi = n.RectMax();
      found = canvas->CanvasToScreen(n.toCanvas.Apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}));
    });
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace engine
