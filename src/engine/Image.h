// A UI picture showing a sprite. The UI and rendering issue completes this
// component (colour, fill amount, drawing).
#pragma once
#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class Image : public Component {
  GF_COMPONENT(Image)
 public:
  Sprite sprite;

  template <class V>
  void Fields(V& v) {
    v("sprite", sprite);
  }
};

}  // namespace engine
