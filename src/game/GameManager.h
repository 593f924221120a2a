// The controller of one level scene: the start sequence with the walk-in, the
// frame loop (play time, idle hint, time limit, pointer input), placing blocks,
// undo and extra time, and the win and fail sequences.
#pragma once
#include <stack>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/sched/Routine.h"
#include "game/CallbackList.h"
#include "game/DropPreview.h"
#include "game/Theme.h"

class Block;
class HoldManager;
class LevelHost;
class LevelHud;
class ThemeManager;

// Where an attempt is: its start (the walk-in, the blocks growing in), play,
// or its end, decided by the last drop (the gap filled or not) or by the clock.
enum class LevelPhase { Starting, Playing, Won, Lost, TimeUp };

class GameManager : public engine::Component {
  GF_COMPONENT(GameManager)
 public:
  // Survive scene loads, for the run: a retry keeps the theme and the walk-in's end.
  static inline const engine::RunValue<int> testLevel{-1};
  static inline const std::vector<Theme> ThemeList{Theme::Dog, Theme::Mario, Theme::Grandma};
  static inline const engine::RunValue<bool> isReplay{false};
  static inline const engine::RunValue<Theme> theme{Theme::Dog};
  static inline const engine::RunValue<engine::Vector3> lastCharPosition{{0, 0, 0}};
  // The scene whose walk-in ended at lastCharPosition; empty while a walk-in
  // is under way. A retry skips the walk-in only where this scene's ended.
  static inline const engine::RunValue<std::string> lastCharScene;

  CallbackList<Block*> OnSelectBlock;
  CallbackList<Block*> OnMapBlock;
  CallbackList<Block*> OnRevert;
  CallbackList<Block*> OnUndo;
  engine::Ref<ThemeManager> themeManager;
  bool limitTime = false;
  float timeLimit = -1;
  float moveSpeed = 3;
  engine::Vector3 camOffset;
  engine::Ref<engine::Transform> cam;
  engine::Ref<engine::Transform> breakPoint;
  std::vector<engine::Ref<Block>> blocks;
  engine::Ref<HoldManager> hold;
  int mappedBlock = 0;
  bool completeState = false;
  int curentOrder = 3;
  bool isEndGame = false;
  bool beginCountdown = false;
  std::stack<engine::Ref<Block>> addedBlocks;
  int boosterCount = 0;
  float playTime = 0;
  bool moveCharacter = false;
  bool triggerFail = false;
  bool triggerGoal = false;
  float directional_countdown = 0;
  bool countdown_directional = false;
  engine::Ref<Block> block;

  template <class V>
  void Fields(V& v) {
    v("themeManager", themeManager);
    v("limitTime", limitTime);
    v("timeLimit", timeLimit);
    v("moveSpeed", moveSpeed);
    v("camOffset", camOffset);
    v("cam", cam);
    v("breakPoint", breakPoint);
    v("blocks", blocks);
    v("hold", hold);
    v("mappedBlock", mappedBlock);
    v("completeState", completeState);
    v("curentOrder", curentOrder);
    v("isEndGame", isEndGame);
    v("beginCountdown", beginCountdown);
    v("boosterCount", boosterCount);
    v("playTime", playTime);
    v("moveCharacter", moveCharacter);
    v("triggerFail", triggerFail);
    v("triggerGoal", triggerGoal);
    v("directional_countdown", directional_countdown);
    v("countdown_directional", countdown_directional);
    v("block", block);
  }

  bool GameStart() const { return beginCountdown; }
  LevelPhase Phase() const { return phase_; }
  engine::Transform* women() const;
  static bool enableHand();
  static engine::Transform* hand();
  // The theme of a level number: 15 levels each of Dog, Mario, Grandma, in turn.
  static Theme ThemeForLevel(int level);
  // The time of a timed level whose scene sets none (a level above 50 plays
  // a scene that is no tenth level): the shipped tenth levels' own rule,
  // seconds a block, rounded up.
  static constexpr float kSecondsPerBlock = 4.5f;
  static float TimeLimitFor(size_t blockCount);

  void Start() override;
  void Update() override;

  void OnCharTrigger(engine::GameObject* target);
  void UpdatePos(engine::Vector3 pos);
  // Authoring: every block of the scene into `blocks`; the walk-in's end preview.
  void ColectBlocks();
  void EditorUpdatePos();

  // Placing.
  void SelectBlock(engine::Transform* blockChild);
  void TouchMove();
  void TouchEnd();
  void MapSuccessCheckWin();

  // Boosters and the idle hint.
  bool CanUndo();
  void Undo();
  void AddTime();
  void ResetDirectional();

  // Outcomes.
  engine::Routine DoAnimDone();
  engine::Routine DoAnimFail(bool forceTriggerFail);
  void LogEventEnd(bool isWin);

  // Enters a level through the level-to-scene rule (defined with the player record).
  static void LoadLevel(int level);

  // A placed block's short ease onto its hold cells.
  static constexpr float kSnapSeconds = 0.08f;
  static constexpr float kReturnSeconds = 0.2f;  // a refused drop on its way back
  static constexpr const char* kSnapTweenId = "snap";

 private:
  // The one place the phase's flags (beginCountdown, completeState,
  // isEndGame) are set, so they always agree.
  void EnterPhase(LevelPhase phase);
  LevelPhase phase_ = LevelPhase::Starting;
  DropPreview preview_;  // what letting the dragged block go now would do
  // The shell around the level, and its HUD (none when the level runs on its own).
  static LevelHost& Host();
  static LevelHud* Hud();
  engine::Routine StartSequence();
  void AdvanceDirectional(float dt);
  void PlaceCamera(engine::Vector3 charPos);
  void StepCharacter();
  float failPosX = 0;
};
