/*
 * Fires onClick from Click while IsInteractable() holds; otherwise a click is dropped.
 */
#include "engine/Button.h"

#include "engine/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(Button)

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
