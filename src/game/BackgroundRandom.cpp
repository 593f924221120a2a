#include "game/BackgroundRandom.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameManager.h"

GF_COMPONENT_FIELDS(BackgroundRandom)

void BackgroundRandom::Start() {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer || spt.empty()) return;
  int& index = lastIndex;
  if (!GameManager::isReplay) index = engine::Random::Range(0, static_cast<int>(spt.size()));
  // A stored index from a level with more backgrounds must not read past this list.
  if (index < 0 || index >= static_cast<int>(spt.size())) index = 0;
  renderer->sprite = spt[static_cast<size_t>(index)];
}
