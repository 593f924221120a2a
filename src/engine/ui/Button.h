// A UI button: a press and a release over it, while it is interactable, run
// its onClick (the scene's wired calls, then code listeners).
#pragma once
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  GF_COMPONENT(Button)
 public:
  CallbackList<> onClick;

  template <class V>
  void Fields(V& v) {
    SelectableFields(v);
    v("onClick", onClick);
  }

  // Clicks it as the pointer would: nothing happens unless it is interactable.
  void Click();

 protected:
  void OnPointerClick() override { Click(); }
};

}  // namespace engine
