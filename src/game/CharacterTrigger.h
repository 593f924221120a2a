// The character's contact sensor: reports each object its trigger collider
// starts to touch to whoever listens (the level controller).
#pragma once
#include "engine/core/Component.h"
#include "game/CallbackList.h"

class CharacterTrigger : public engine::Component {
  GF_COMPONENT(CharacterTrigger)
 public:
  CallbackList<engine::GameObject*> trigger;

  template <class V>
  void Fields(V&) {}

  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
