/*
 * Passes the touched object to the listeners; a contact without a collider is dropped.
 */
#include "game/CharacterTrigger.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/Fields.h"

GF_COMPONENT_FIELDS(CharacterTrigger)

void CharacterTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!trigger.empty() && other) trigger.Invoke(other->gameObject());
}
