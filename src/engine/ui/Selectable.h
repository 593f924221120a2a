// What the pointer can press in the UI: the base of Button, Toggle and
// InputField. The UIEventSystem presses it and clicks it (a press and a
// release over it); it shows its state by tinting its target graphic (the
// Image on its object unless another is named), which the window back end
// multiplies into the image's colour.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component {
 public:
  Selectable() : Component(DrawKind::Widget) {}
  bool interactable = true;
  Ref<Image> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, active and enabled, and no fade group above says otherwise.
  bool IsInteractable() const;
  // Pressed while the pointer that pressed it is down and over it.
  bool isPressed() const { return pressed_; }
  SelectionState state() const;
  Color StateColor() const;
  // The image the state tints.
  Image* graphic() const;

  void OnDisable() override { pressed_ = false; }

 protected:
  friend class UIEventSystem;
  template <class V>
  void SelectableFields(V& v) {
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
  }
  // A press and a release over it, while interactable.
  virtual void OnPointerClick() = 0;

 private:
  bool pressed_ = false;
};

}  // namespace engine
