#include "game/BackgroundRandom.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameManager.h"

GF_COMPONENT_FIELDS(BackgroundRandom)

void BackgroundRandom::Start() {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer || spt.empty()) return;
  if (!GameManager::isReplay) lastIndex = engine::Random::Range(0, static_cast<int>(spt.size()));
  // A stored index from a level with more backgrounds must not read past this list.
  if (lastIndex < 0 || lastIndex >= static_cast<int>(spt.size())) lastIndex = 0;
  renderer->sprite = spt[static_cast<size_t>(lastIndex)];
}
