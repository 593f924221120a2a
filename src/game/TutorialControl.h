// The tutorial of a level scene: a hand and the block glide together from the
// block's resting place to where it belongs, one block at a time in a fixed
// order, until the player picks one up; it follows the player's placements,
// undos and refused drops, and is silent once every tutorial block is placed.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/sched/Routine.h"

class Block;
class GameManager;

class TutorialControl : public engine::Component {
  GF_COMPONENT(TutorialControl)
 public:
  static constexpr const char* kTweenId = "tutorialBlock";

  engine::Ref<GameManager> manager;
  engine::Ref<engine::Transform> hand;
  std::vector<engine::Ref<Block>> blocks;
  std::vector<engine::Ref<engine::Transform>> endHand;
  std::string placement = "first_time_tut";
  int currentTutBlockIndex = 0;
  bool completeTut = false;

  template <class V>
  void Fields(V& v) {
    v("manager", manager);
    v("hand", hand);
    v("blocks", blocks);
    v("endHand", endHand);
    v("placement", placement);
    v("currentTutBlockIndex", currentTutBlockIndex);
    v("completeTut", completeTut);
  }

  void Start() override;
  void OnDestroy() override;

  engine::Routine tutorialBlock(bool force);

  void OnSelectBlock(Block* b);
  void OnBlockComplete(Block* b);
  void OnRevert(Block* b);
  void OnUndo(Block* b);

 private:
  Block* Current() const;
  void ShowHand(bool shown);
  void Restart();
  void FollowFirstUnplaced();
  // Puts a tutorial block back at its resting place: taken from the middle of
  // its glide, a block's pick-up point can lie over the grid, and a refused
  // drop or an undo would otherwise leave it there, small and not placed.
  void ReturnToRest(Block* b);

  engine::RoutineHandle currentTut;
  std::map<const Block*, engine::Vector3> restPos_;  // where each tutorial block rests
};
