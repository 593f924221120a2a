/*
 * Converts between screen pixels and design pixels, and registers the canvas with the UI event
 * system while it is enabled. Both conversions and size share scaleFactor, so they agree for a
 * given screen size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

GF_COMPONENT_FIELDS(Canvas)

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // A 2160 by 2880 screen with a 1080 by 1920 design gives min(2, 1.5) = 1.5, and so a canvas of
  // 1440 by 1920.
  return std::min(static_cast<float>(Screen::width()) / referenceResolution.x,
                  static_cast<float>(Screen::height()) / referenceResolution.y);
}

Vector2 Canvas::size() const {
  const float k = scaleFactor();
  return {static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  const float k = scaleFactor();
  return {(screen.x - static_cast<float>(Screen::width()) / 2) / k,
          (screen.y - static_cast<float>(Screen::height()) / 2) / k};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  const float k = scaleFactor();
  return {canvas.x * k + static_cast<float>(Screen::width()) / 2,
          canvas.y * k + static_cast<float>(Screen::height()) / 2};
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent so the canvas does not find itself; disabled canvases above are ignored.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (dynamic_cast<const Canvas*>(c.get()) && c->enabled()) return false;
  return true;
}

void Canvas::OnEnable() {
  if (UIEventSystem* ui = UIEventSystem::Current()) {
    ui->AddCanvas(this);
    // Set only after a real AddCanvas, so removal is skipped if no event system existed.
    registered_ = true;
  }
}

void Canvas::OnDisable() {
  if (registered_)
    if (UIEventSystem* ui = UIEventSystem::Current()) ui->RemoveCanvas(this);
  registered_ = false;
}

Canvas::~Canvas() {
  // Covers a canvas destroyed while still registered; OnDisable clears the flag, which prevents a
  // second removal.
  if (registered_)
    if (UIEventSystem* ui = UIEventSystem::Current()) ui->RemoveCanvas(this);
}

}  // namespace engine
