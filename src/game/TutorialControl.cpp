/*
 * Runs a looping demonstration of the next block to place and keeps it in step with the player.
 * Start records where the blocks rest, subscribes to the manager's events and launches the
 * routine, which waits for the game to start. Picking up a block stops the demonstration; a
 * placement, undo or refused drop starts it again while a tutorial block is still unplaced. The
 * current index and completeTut are the state these handlers share.
 */
#include "game/TutorialControl.h"

#include "analytics/KestroHelper.h"
#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(TutorialControl)

void TutorialControl::Start() {
  completeTut = false;
  for (const auto& b : blocks)  // the scene's places; the start sequence only scales blocks in
    if (b) restPos_[b.get()] = b->position();
  if (GameManager* m = manager.get()) {
    // The tutorial lives and dies with the level scene, as the controller does.
    engine::Ref<TutorialControl> self(this);
    // The handlers hold a Ref and test it, so an event raised after this component is gone does
    // nothing.
    m->OnSelectBlock += [self](Block* b) {
      if (self) self->OnSelectBlock(b);
    };
    m->OnMapBlock += [self](Block* b) {
      if (self) self->OnBlockComplete(b);
    };
    m->OnRevert += [self](Block* b) {
      if (self) self->OnRevert(b);
    };
    m->OnUndo += [self](Block* b) {
      if (self) self->OnUndo(b);
    };
  }
  currentTut = StartCoroutine(tutorialBlock(true));
  KestroHelper::TutorialBegin(placement);
}

void TutorialControl::OnDestroy() { KestroHelper::TutorialEnd(placement); }

// Null when the index is outside the list or the entry is unset; callers check for it.
Block* TutorialControl::Current() const {
  if (currentTutBlockIndex < 0 || currentTutBlockIndex >= static_cast<int>(blocks.size())) return nullptr;
  return blocks[static_cast<size_t>(currentTutBlockIndex)].get();
}

void TutorialControl::ShowHand(bool shown) {
  if (hand) hand->gameObject()->SetActive(shown);
}

engine::Routine TutorialControl::tutorialBlock(bool force) {
  ShowHand(false);
  while (!manager || !manager->GameStart()) co_await engine::WaitForEndOfFrame{};
  Block* b = Current();
  // A negative index becomes a huge size_t, fails the size test below and leaves the target null.
  const size_t index = static_cast<size_t>(currentTutBlockIndex);
  engine::Transform* target = index < endHand.size() ? endHand[index].get() : nullptr;
  if (!b || !target || !hand) co_return;  // level data without a target: nothing to show

  ShowHand(true);
  hand->SetPosition(b->position());
  // Every round, and OnSelectBlock, puts the block back here, so it is taken before the first
  // glide moves the block.
  b->startPos = b->position();
  co_await engine::WaitForSeconds{0.5f};
  for (;;) {
    // Undoes the previous round's OnSelect before the block is shown at its start again.
    b->OnRevert();
    b->SetPosition(b->startPos);
    hand->SetPosition(b->position());
    if (!force) co_await engine::WaitForSeconds{1};
    force = false;
    b->OnSelect();
    engine::Tween::Move(hand.get(), target->position(), 1).SetId(kTweenId);
    engine::Tween::Move(b->transform(), target->position(), 1).SetId(kTweenId);
    co_await engine::WaitForSeconds{1};
    co_await engine::WaitForSeconds{0.5f};
  }
}

void TutorialControl::OnSelectBlock(Block* b) {
  if (completeTut) return;
  StopCoroutine(currentTut);
  // Stopping the routine does not end glides already under way; left running, they would go on
  // moving the block after it is reset below.
  engine::Tween::Kill(kTweenId);
  ShowHand(false);
  Block* current = Current();
  if (!current) return;
  // The demonstration may have left its block selected. It is released when the player takes
  // another one, but not when the player took this very block.
  if (b != current) current->OnRevert();
  current->SetPosition(current->startPos);
  if (hand) hand->SetPosition(current->position());
}

void TutorialControl::Restart() {
  StopCoroutine(currentTut);
  currentTut = StartCoroutine(tutorialBlock(true));
}

// Searches from the first block each time, so an undo can move the tutorial back: with blocks 0
// and 1 placed it shows 2, and after 0 is taken off it shows 0 again.
void TutorialControl::FollowFirstUnplaced() {
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i] && !blocks[i]->Mapped) {
      completeTut = false;
      currentTutBlockIndex = static_cast<int>(i);
      Restart();
      return;
    }
  }
  completeTut = true;
}

// Blocks without a recorded place, those outside the tutorial, are left alone. startPos is updated
// too, so later resets also use the resting place.
void TutorialControl::ReturnToRest(Block* b) {
  const auto rest = restPos_.find(b);
  if (rest == restPos_.end()) return;
  b->SetPosition(rest->second);
  b->startPos = rest->second;
}

void TutorialControl::OnBlockComplete(Block*) { FollowFirstUnplaced(); }

// The block goes back first, because the restarted routine reads its position as the start of the
// glide.
void TutorialControl::OnUndo(Block* b) {
  ReturnToRest(b);
  FollowFirstUnplaced();
}

// A refused drop places nothing, so the same block is demonstrated again without a new search.
void TutorialControl::OnRevert(Block* b) {
  ReturnToRest(b);
  if (!completeTut) Restart();
}
