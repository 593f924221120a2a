#include "game/CharacterTrigger.h"

#include "engine/Collider2D.h"
#include "engine/Fields.h"

GF_COMPONENT_FIELDS(CharacterTrigger)

void CharacterTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!trigger.empty() && other) trigger.Invoke(other->gameObject());
}
