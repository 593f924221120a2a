// A UI picture: a sprite tinted by a colour in its RectTransform's rectangle,
// optionally filled only in part (a loading bar, a countdown ring). With no
// sprite it is a plain coloured rectangle (panels, dimmers).
#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace engine {

// How fillAmount cuts the picture. None draws it whole.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
}  // namespace engine
GF_ENUM_NAMES(engine::FillMethod, "None", "Horizontal", "Vertical", "Radial360")
namespace engine {

class Image : public Component {
  GF_COMPONENT(Image)
 public:
  Image() : Component(DrawKind::Image) {}
  Sprite sprite;
  Color color{};
  // 0..1 of the picture shown, from the fill origin; values outside are clamped when drawn.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::None;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the
  // bottom, 1 from the top. Radial360: clockwise from the top.
  int fillOrigin = 0;
  bool preserveAspect = false;
  // Stretched wider than its picture, the picture's ends (half its height
  // each) keep their shape and only the middle stretches: round-ended
  // buttons stay round at any width.
  bool sliced = false;
  // Catches the pointer (so what lies under it is not hit).
  bool raycastTarget = true;

  template <class V>
  void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("fillAmount", fillAmount);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("preserveAspect", preserveAspect);
    v("sliced", sliced);
    v("raycastTarget", raycastTarget);
  }

  // The part of the unit rectangle (0..1 on both axes, origin bottom left) that
  // a Horizontal or Vertical fill shows; the whole rectangle otherwise.
  void FilledUnitRect(Vector2& min, Vector2& max) const;
};

}  // namespace engine
