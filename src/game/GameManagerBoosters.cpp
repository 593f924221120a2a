// Undo, extra time and the idle-hint countdown, offered through the HUD.
#include "engine/tween/Tween.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelHud.h"

// Nothing is taken back once the level has ended, also when the clock ran out
// before the last block was placed.
bool GameManager::CanUndo() { return !isEndGame && !addedBlocks.empty(); }

void GameManager::Undo() {
  if (!CanUndo()) return;
  engine::Ref<Block> taken = addedBlocks.top();
  addedBlocks.pop();
  Block* b = taken.get();
  if (!b) return;
  engine::Tween::Kill(kSnapTweenId, true);  // a snap under way ends where it was going
  b->SetPosition(b->startPos);
  b->SetEnableCollider(true);
  b->OnRevert();
  b->Mapped = false;
  for (engine::Transform* cell : b->transform()->children()) {
    engine::GameObject* go = cell->gameObject();
    if (!hold) break;
    for (auto& tile : hold->tiles) {
      if (!tile) continue;
      if (tile->ConntectedBlock == go) {
        tile->ConntectedBlock.Reset();
      } else if (tile->tempDestroyObj == go) {
        go->SetActive(true);
        tile->Revert();
      }
    }
  }
  --mappedBlock;
  ++boosterCount;
  OnUndo.Invoke(b);
}

void GameManager::AddTime() {
  if (isEndGame) return;  // a late ad callback after the level ended
  timeLimit += 10;
  ++boosterCount;
}

void GameManager::ResetDirectional() {
  countdown_directional = false;
  directional_countdown = Const::DICRECTIONAL_TIME;
  if (LevelHud* hud = Hud()) hud->SetDirectional(false);
}

void GameManager::AdvanceDirectional(float dt) {
  if (!countdown_directional) return;
  directional_countdown -= dt;
  if (directional_countdown < 0)
    if (LevelHud* hud = Hud()) hud->SetDirectional(true);
}
