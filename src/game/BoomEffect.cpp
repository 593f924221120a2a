/*
 * Shows explosions from a fixed pool: an inactive object marks a free effect, and Explode frees it
 * again after two seconds.
 */
#include "game/BoomEffect.h"

#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "game/LevelHost.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(BoomEffect)

void BoomEffect::Awake() {
  Instance->Reset(this);
  if (!transform()->parent()) engine::GameObject::DontDestroyOnLoad(gameObject());
}

void BoomEffect::Boom(engine::Vector3 position) {
  for (auto& effect : booms) {
    if (effect && !effect->gameObject()->activeSelf()) {
      StartCoroutine(Explode(effect, position));
      return;
    }
  }
}

// Takes the Ref by value, so the coroutine keeps its own copy across the wait.
engine::Routine BoomEffect::Explode(engine::Ref<engine::ParticleSystem> effect, engine::Vector3 position) {
  LevelHost::Current().PlaySFX(SoundFx::boom);
  effect->gameObject()->SetActive(true);
  effect->transform()->SetPosition(position);
  effect->Play();
  co_await engine::WaitForSeconds{2};
  // The effect may have been destroyed during the wait.
  if (effect) effect->gameObject()->SetActive(false);
}
