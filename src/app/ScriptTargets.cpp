/*
 * Finds the screen point an input script needs for a UI object, by walking the layout of its
 * outermost canvas and mapping the middle of its rectangle to the screen.
 */
#include "app/ScriptTargets.h"

#include <optional>

#include "engine/ui/Canvas.h"
#include "engine/runtime/InputScript.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILayout.h"

namespace {

engine::Canvas* RootCanvasOf(engine::GameObject* go) {
  engine::Canvas* root = nullptr;
  // Goes on to the top of the hierarchy, so an outer canvas replaces a nested one.
  for (engine::Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) root = c;
  return root;
}

std::optional<engine::Vector2> ScreenCentreOf(engine::GameObject* go) {
  engine::Canvas* canvas = RootCanvasOf(go);
  if (!canvas) return std::nullopt;  // a world object: the camera places it
  std::optional<engine::Vector2> found;
  engine::UILayout::Visit(*canvas, [&](const engine::UINode& n) {
    // The first matching node wins; an object without a node in the layout yields no point.
    if (found || n.object != go) return;
    const engine::Vector2 lo = n.RectMin(), hi = n.RectMax();
    found = canvas->CanvasToScreen(n.toCanvas.Apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}));
  });
  return found;
}

}  // namespace

void RegisterScriptTargets() { engine::InputScript::SetScreenPointResolver(ScreenCentreOf); }
