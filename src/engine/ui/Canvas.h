// The root of a screen-space UI, drawn over the world. Its space is in design
// pixels (a portrait phone, 1080 by 1920), origin at the centre of the screen,
// x right and y up; the screen is fitted so the whole design area shows
// (scale = the smaller of screen / design on each axis, so on a wider or taller
// screen the canvas is larger than the design on one axis). Canvases draw in
// sortingOrder (higher on top; the pointer tries them in the reverse order);
// inside one, objects draw in hierarchy order, children after their parent and
// later siblings over earlier ones. A canvas under another canvas is part of it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
  GF_COMPONENT(Canvas)
 public:
  Vector2 referenceResolution{1080, 1920};
  int sortingOrder = 0;

  template <class V>
  void Fields(V& v) {
    v("referenceResolution", referenceResolution);
    v("sortingOrder", sortingOrder);
  }

  // Screen pixels per design pixel.
  float scaleFactor() const;
  // The canvas rectangle in design pixels (the screen over the scale factor).
  Vector2 size() const;
  // Screen pixels (origin bottom left) to canvas space and back.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  // False for a canvas nested in another.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
