/*
 * Stores the switch value, shows or hides the graphic to match, and then notifies listeners if
 * SetIsOn changed it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(Toggle)

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (GameObject* g = graphic.get()) g->SetActive(isOn_);
}

}  // namespace engine
