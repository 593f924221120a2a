/*
 * Hands the puzzle's component types, one call each, to the registry shared through
 * ComponentRegistry::Get.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/BackgroundRandom.h"
#include "game/Block.h"
#include "game/BoomEffect.h"
#include "game/CharacterTrigger.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/ThemeManager.h"
#include "game/TutorialControl.h"
#include "game/MechanicHint.h"
#include "game/VisualState.h"

void RegisterGameComponents() {
  // A new component type needs its header included above and its own Register call here; including
  // the header alone adds nothing to this list.
  auto& r = engine::ComponentRegistry::Get();
  r.Register<Block>();
  r.Register<HoldTile>();
  r.Register<HoldManager>();
  r.Register<BoomEffect>();
  r.Register<CharacterTrigger>();
  r.Register<VisualState>();
  r.Register<TutorialControl>();
  r.Register<MechanicHint>();
  r.Register<ThemeManager>();
  r.Register<BackgroundRandom>();
  r.Register<GameManager>();
}
