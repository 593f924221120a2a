/*
 * Works out a widget's state afresh on each call from its press flag, its enabled state and the
 * fade groups, so the tint follows a change at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && FadeGroup::AllowsInteraction(gameObject());
}

SelectionState Selectable::state() const {
  // Tested first, so a widget blocked while it is held down shows as disabled.
  if (!IsInteractable()) return SelectionState::Disabled;
  return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::StateColor() const {
  switch (state()) {
    case SelectionState::Normal:
      return normalColor;
    case SelectionState::Pressed:
      return pressedColor;
    case SelectionState::Disabled:
      return disabledColor;
  }
  return normalColor;
}

Image* Selectable::graphic() const {
  if (Image* named = targetGraphic.get()) return named;
  return gameObject() ? GetComponent<Image>() : nullptr;
}

}  // namespace engine
