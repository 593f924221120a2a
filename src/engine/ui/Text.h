// A line or block of text: in the UI (under a Canvas) it fills its
// RectTransform's rectangle, sized in design pixels; elsewhere it stands at
// its object in the world with 100 font pixels to a world unit. The window
// back end draws it with SDL2_ttf (the packaged DejaVu Sans unless `font`
// names another).
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
}  // namespace engine
GF_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
namespace engine {

class Text : public Component {
  GF_COMPONENT(Text)
 public:
  Text() : Component(DrawKind::Text) {}
  std::string text;
  std::string font;  // empty: the default font
  int fontSize = 40;
  bool bold = false;
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;  // wrap lines at the rectangle's width
  bool raycastTarget = false;
  int sortingOrder = 0;  // world text only: like a sprite's

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("bold", bold);
    v("color", color);
    v("alignment", alignment);
    v("wrap", wrap);
    v("raycastTarget", raycastTarget);
    v("sortingOrder", sortingOrder);
  }

  // 0, 0.5 or 1 across and up for the alignment (left/centre/right, bottom/middle/top).
  Vector2 AlignmentPoint() const;
};

}  // namespace engine
