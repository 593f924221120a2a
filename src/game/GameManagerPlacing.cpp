// Picking up, dragging and dropping blocks, and judging the level once the
// last block is placed.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sched/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/InputHelper.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"
#include "game/PointCast.h"

void GameManager::SelectBlock(engine::Transform* blockChild) {
  if (LevelHud* hud = Hud(); hud && hud->Pause.IsHeld()) return;
  engine::Transform* parent = blockChild ? blockChild->parent() : nullptr;
  Block* picked = parent ? parent->gameObject()->GetComponent<Block>() : nullptr;
  if (!picked) return;
  ResetDirectional();
  block.Reset(picked);
  picked->selectingChild.Reset(blockChild);
  const engine::Vector3 pointer = InputHelper::WorldPosition();
  // Caught on its way back from a refused drop, it keeps the place it was going to.
  const bool goingBack = picked->StopTravel();
  const engine::Vector3 at = picked->position();
  picked->offset = {at.x - pointer.x, at.y - pointer.y};
  if (!goingBack) picked->startPos = at;
  picked->SetEnableCollider(false);
  picked->setOrder(curentOrder++);
  picked->OnSelect();
  picked->ShowShadow(true);
  Host().PlaySFX(SoundFx::button_click);
  OnSelectBlock.Invoke(picked);
  if (enableHand()) {
    if (engine::Transform* h = hand()) {
      h->gameObject()->SetActive(true);
      h->SetPosition({pointer.x, pointer.y, 0});
    }
  }
}

void GameManager::TouchMove() {
  const engine::Vector3 pointer = InputHelper::WorldPosition();
  if (Block* dragged = block.get()) {
    dragged->SetPosition({pointer.x + dragged->offset.x, pointer.y + dragged->offset.y, 0});
    preview_.Show(*dragged);
  }
  if (enableHand())
    if (engine::Transform* h = hand()) h->SetPosition({pointer.x, pointer.y, 0});
}

void GameManager::TouchEnd() {
  if (enableHand())
    if (engine::Transform* h = hand()) h->gameObject()->SetActive(false);
  preview_.Clear();
  Block* dropped = block.get();
  if (!dropped) return;
  countdown_directional = true;
  // A block let go while it still grows is judged and snapped at its full
  // size, the size it would reach a moment later; its cells then end exactly
  // on the hold cells they fill.
  dropped->FinishScale();
  dropped->ShowShadow(false);  // set down, snapped or sent back alike

  HoldTile* holdTileDetect = nullptr;
  bool overFilled = false;
  for (engine::Transform* cell : dropped->transform()->children()) {
    engine::GameObject* hit = PointCast::Find(cell->position(), Const::TAG_HOLD);
    if (!hit) continue;
    auto* tile = hit->GetComponent<HoldTile>();
    if (!tile) continue;
    if (tile->ConntectedBlock) {
      overFilled = true;
      break;
    }
    holdTileDetect = tile;
    dropped->selectingChild.Reset(cell);
  }

  const engine::Vector3 releasedAt = dropped->position();
  if (!overFilled && holdTileDetect && hold && hold->MappingBlock(dropped, holdTileDetect)) {
    // The cells fill their hold cells at once; the picture eases the short
    // way from where it was let go onto them.
    const engine::Vector3 snapped = dropped->position();
    dropped->SetPosition(releasedAt);
    engine::Tween::Move(dropped->transform(), snapped, kSnapSeconds)
        .SetId(kSnapTweenId)
        .SetEase(engine::Ease::OutQuad);
    Host().PlaySFX(SoundFx::teris);
    addedBlocks.emplace(dropped);
    Host().Medium();
    dropped->Mapped = true;
    OnMapBlock.Invoke(dropped);
    block.Reset();
    if (++mappedBlock == static_cast<int>(blocks.size())) MapSuccessCheckWin();
    return;
  }

  engine::Log::Info("Not hold, revert");
  dropped->SetPosition(dropped->startPos);
  dropped->SetEnableCollider(true);
  dropped->OnRevert();
  OnRevert.Invoke(dropped);
  block.Reset();
  // Back where it was picked up at once (or wherever OnRevert's handlers put
  // it); the picture travels there from where it was let go.
  dropped->TravelFrom(releasedAt, kReturnSeconds);
  Host().PlaySFX(SoundFx::revert);
  Host().Light();
}

void GameManager::MapSuccessCheckWin() {
  bool allFilled = true;
  if (hold)
    for (auto& tile : hold->tiles)
      if (tile && !tile->ConntectedBlock) allFilled = false;
  EnterPhase(allFilled ? LevelPhase::Won : LevelPhase::Lost);
  StartCoroutine(allFilled ? DoAnimDone() : DoAnimFail(false));
}
