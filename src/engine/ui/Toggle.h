// An on/off switch: a click flips it. Changing the value (by a click or
// SetIsOn) calls onValueChanged with the new value; SetIsOnWithoutNotify does
// not. The `graphic` object (a check mark) is shown while it is on.
#pragma once
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;

class Toggle : public Selectable {
  GF_COMPONENT(Toggle)
 public:
  CallbackList<bool> onValueChanged;
  Ref<GameObject> graphic;

  template <class V>
  void Fields(V& v) {
    SelectableFields(v);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
  }

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Awake() override { ShowGraphic(); }

 protected:
  void OnPointerClick() override { SetIsOn(!isOn_); }

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
