/*
 * Activates the look whose index equals the state; an index outside the list hides them all.
 */
#include "game/VisualState.h"

#include "engine/core/Fields.h"

GF_COMPONENT_FIELDS(VisualState)

void VisualState::SetState(int newState) {
  state = newState;
  for (size_t i = 0; i < looks.size(); ++i)
    if (looks[i]) looks[i]->SetActive(static_cast<int>(i) == state);
}
