// A line or block of text shown by the UI. The UI and rendering issue
// completes this component (font, size, colour, alignment, drawing).
#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {

class Text : public Component {
  GF_COMPONENT(Text)
 public:
  std::string text;

  template <class V>
  void Fields(V& v) {
    v("text", text);
  }
};

}  // namespace engine
