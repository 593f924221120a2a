/*
 * Gates clicks from the pointer and from code alike on IsInteractable before invoking onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(Button)

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
