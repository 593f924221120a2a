// Lays out a canvas: visits its active objects in draw order (parent, then
// children in order) with each one's rectangle, its transform into canvas
// space, and what the fade groups above it make of it. The event system hits
// against it and the window back end draws from it, so both agree. Objects
// without a RectTransform are groups sharing their parent's rectangle.
// Allocates nothing.
#pragma once
#include "engine/core/Affine2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Selectable;
}

namespace engine {

struct UINode {
  GameObject* object = nullptr;
  Affine2D toCanvas;  // the object's space (origin at its pivot) to canvas space
  Vector2 size{};
  Vector2 pivot{0.5f, 0.5f};
  float alpha = 1;  // product of the fade groups reaching it
  bool interactable = true;
  bool blocksRaycasts = true;
  int depth = 0;  // 0 for the canvas itself
  // An image, text or widget on it catches the pointer (when raycasts are not blocked above).
  bool catchesPointer = false;
  // The widget that a hit on this object acts on: its own, or the nearest above it.
  Selectable* handler = nullptr;

  Vector2 RectMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
  Vector2 RectMax() const { return {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}; }
  // Whether a canvas point falls inside the (transformed) rectangle.
  bool Contains(Vector2 canvasPoint) const {
    const Vector2 p = toCanvas.Inverse().Apply(canvasPoint);
    const Vector2 lo = RectMin(), hi = RectMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

class UILayout {
 public:
  // f(const UINode&) for the canvas object and every active object under it.
  template <class F>
  static void Visit(Canvas& canvas, F&& f) {
    GameObject* go = canvas.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    UINode root;
    root.object = go;
    root.size = canvas.size();
    Gather(go, root);
    f(static_cast<const UINode&>(root));
    VisitChildren(root, f);
  }

 private:
  // One pass over the object's components: its rectangle, fade groups,
  // pointer catchers and widget. (Matched by registered type name first, which
  // is far cheaper than a cast; other types are cast.)
  static const RectTransform* Gather(GameObject* go, UINode& node);

  template <class F>
  static void VisitChildren(const UINode& parent, F& f) {
    for (Transform* t : parent.object->transform()->children()) {
      GameObject* go = t->gameObject();
      if (!go->activeSelf()) continue;
      UINode node;
      node.object = go;
      node.depth = parent.depth + 1;
      node.alpha = parent.alpha;
      node.interactable = parent.interactable;
      node.blocksRaycasts = parent.blocksRaycasts;
      node.handler = parent.handler;
      const RectTransform* rt = Gather(go, node);
      Vector2 at{t->localPosition().x, t->localPosition().y};
      if (rt) {
        const Vector2 lo = parent.RectMin();
        const Vector2 aMin{lo.x + parent.size.x * rt->anchorMin.x, lo.y + parent.size.y * rt->anchorMin.y};
        const Vector2 aMax{lo.x + parent.size.x * rt->anchorMax.x, lo.y + parent.size.y * rt->anchorMax.y};
        node.size = {aMax.x - aMin.x + rt->size.x, aMax.y - aMin.y + rt->size.y};
        node.pivot = rt->pivot;
        at = at + Vector2{aMin.x + (aMax.x - aMin.x) * rt->pivot.x, aMin.y + (aMax.y - aMin.y) * rt->pivot.y};
      } else {
        node.size = parent.size;
        node.pivot = parent.pivot;
      }
      node.toCanvas =
          parent.toCanvas * Affine2D::TRS(at, t->localRotation(), {t->localScale().x, t->localScale().y});
      f(static_cast<const UINode&>(node));
      VisitChildren(node, f);
    }
  }
};

}  // namespace engine
