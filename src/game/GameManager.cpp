/*
 * Runs one level scene from load to the end of play. A start coroutine readies the clock, theme
 * and HUD callbacks, walks the character in from the house and then hands over to play, or skips
 * the walk on a retry. Update then spends the time limit and turns pointer input into selecting,
 * dragging and dropping blocks. The two meet in the phase, whose flags gate the clock and the
 * input, and in moveCharacter, which a trigger callback clears to end the walk. Theme and walk-in
 * position live in run-wide values, so they outlast the scene reload.
 */
#include "game/GameManager.h"

#include <cmath>

#include "ads/AdsMAXHelper.h"
#include "analytics/KestroHelper.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/sched/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Block.h"
#include "game/BoomEffect.h"
#include "game/Const.h"
#include "game/HoldManager.h"
#include "game/InputHelper.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"
#include "game/PointCast.h"
#include "game/ThemeManager.h"

GF_COMPONENT_FIELDS(GameManager)

LevelHost& GameManager::Host() { return LevelHost::Current(); }
LevelHud* GameManager::Hud() { return Host().Hud(); }

engine::Transform* GameManager::women() const { return themeManager ? themeManager->women() : nullptr; }

bool GameManager::enableHand() { return Host().EnableHandReview(); }

engine::Transform* GameManager::hand() {
  BoomEffect* effect = BoomEffect::Instance->get();
  return effect ? effect->hand.get() : nullptr;
}

// Each 15 levels past the first 15 move one theme on, wrapping at the end of the list. Level 15
// takes no step and gets index 0, level 16 takes one and gets index 1, and level 46 takes three
// (46, 31, 16) and is back at index 0. An empty list gives Dog.
Theme GameManager::ThemeForLevel(int level) {
  size_t index = 0;
  for (int l = level; l >= 16; l -= 15)
    if (++index == ThemeList.size()) index = 0;
  return ThemeList.empty() ? Theme::Dog : ThemeList[index];
}

// Three blocks need 13.5 seconds, which rounds up to 14.
float GameManager::TimeLimitFor(size_t blockCount) {
  return std::ceil(kSecondsPerBlock * static_cast<float>(blockCount));
}

void GameManager::Start() { StartCoroutine(StartSequence()); }

engine::Routine GameManager::StartSequence() {
  AdsMAXHelper::Instance()->ToggleBannerVisibility(true);
  AdsMAXHelper::Instance()->ToggleMRecVisibility(false);
  boosterCount = 0;
  playTime = 0;
  const int level = Host().CurrentLevel();
  KestroHelper::EnterLevel(level);
  KestroHelper::LogScreenView("GamePlay");
  // The level number overrides whatever limitTime the scene had set; this must come before the
  // fallback for timeLimit below, which reads it.
  limitTime = level % 10 == 0;
  // A clock that starts at nothing would lose the level the moment its blocks
  // appear, at every retry: such a level gets the time its blocks need.
  if (limitTime && !(timeLimit > 0)) timeLimit = TimeLimitFor(blocks.size());
  // A block missing from the list is a level authoring slip: say so, with
  // what differs, and play on.
  if (const size_t inScene = engine::Engine::Current()->FindObjectsOfType<Block>().size();
      inScene != blocks.size())
    engine::Log::Write(engine::LogLevel::Error, "Error",
                       "the scene holds " + std::to_string(inScene) + " blocks and its GameManager lists " +
                           std::to_string(blocks.size()),
                       engine::LogLevel::Warning);
  Host().StopLoop();

  LevelHud* hud = Hud();
  if (!hud) {
    // With no HUD the scene was started without its shell: its build index is kept in testLevel,
    // which survives the load of the Initial scene, and the sequence ends here.
    testLevel = gameObject()->scene()->buildIndex();
    engine::Engine::Current()->LoadScene("Initial");
    co_return;
  }
  // The pause is not cleared here: whoever holds it (an open popup, an ad)
  // lets go of it, and only of its own hold.
  ResetDirectional();
  hud->OnUndo = [this] { Undo(); };
  hud->CanUndo = [this] { return CanUndo(); };
  hud->OnAddTime = [this] { AddTime(); };
  hud->CanAddTime = [this] { return !isEndGame; };
  hud->CanSkip = [self = engine::Ref<GameManager>(this)] {
    return !self || self->Phase() != LevelPhase::Won;
  };

  addedBlocks = {};
  // A retry keeps the theme already in the run value.
  if (!isReplay) theme = ThemeForLevel(level);
  EnterPhase(LevelPhase::Starting);
  curentOrder = 3;
  mappedBlock = 0;
  hud->SetLimit(limitTime, timeLimit);
  if (!themeManager || !women() || !themeManager->house()) {
    engine::Log::Error("Level '" + gameObject()->scene()->name() +
                       "' misses its theme presenter, character or house");
    co_return;
  }
  // The trigger callback has to be in place before the walk, since OnCharTrigger is what ends the
  // loop below.
  themeManager->Init(theme, [this](engine::GameObject* target) { OnCharTrigger(target); });

  const std::string& sceneName = gameObject()->scene()->name();
  if (isReplay && lastCharScene.get() == sceneName) {
    if (engine::Transform* character = women()) character->SetPosition(lastCharPosition);
    PlaceCamera(lastCharPosition);
  } else {
    // A first start, or a restart before this level's walk-in ended: the
    // character starts at this level's house, never where another walk stood.
    lastCharScene->clear();
    themeManager->IdleAnim();
    for (auto& b : blocks)
      if (b) b->gameObject()->SetActive(false);
    engine::Transform* character = women();
    character->gameObject()->SetActive(false);
    UpdatePos(themeManager->house()->position());
    co_await engine::WaitForSeconds{0.5f};
    character->gameObject()->SetActive(true);
    co_await engine::WaitForSeconds{0.5f};
    moveCharacter = true;
    themeManager->MoveAnim();
    // Takes one step a frame until the character meets the break point. The position is saved at
    // every step, but the scene name only after the loop, so a walk cut short leaves the name
    // empty and the next start walks again.
    while (moveCharacter) {
      StepCharacter();
      lastCharPosition = character->position();
      PlaceCamera(lastCharPosition);
      // Hands control back each frame; without it the loop would spin forever, as no trigger could
      // fire.
      co_await engine::WaitForEndOfFrame{};
    }
    lastCharScene = sceneName;
  }

  themeManager->IdleAnim();
  for (auto& b : blocks) {
    if (!b) continue;
    b->gameObject()->SetActive(true);
    b->ScaleIn(0.3f);
  }
  // Cleared once used, so the next start picks its theme by level and walks in unless a retry sets
  // it again.
  isReplay = false;
  EnterPhase(LevelPhase::Playing);
  countdown_directional = true;
}

// TimeUp sets isEndGame but leaves completeState false, while Won and Lost set both.
// beginCountdown stays true after the end, so it is isEndGame that stops the clock.
void GameManager::EnterPhase(LevelPhase phase) {
  phase_ = phase;
  beginCountdown = phase != LevelPhase::Starting;
  completeState = phase == LevelPhase::Won || phase == LevelPhase::Lost;
  isEndGame = completeState || phase == LevelPhase::TimeUp;
}

void GameManager::StepCharacter() {
  engine::Transform* character = women();
  character->SetPosition(character->position() +
                         character->right() * (moveSpeed * engine::Time::deltaTime()));
}

// The camera follows the character in x and y only; its depth comes from camOffset alone.
void GameManager::PlaceCamera(engine::Vector3 charPos) {
  if (cam) cam->SetPosition({charPos.x + camOffset.x, charPos.y + camOffset.y, camOffset.z - 10});
}

void GameManager::UpdatePos(engine::Vector3 pos) {
  if (engine::Transform* character = women()) character->SetPosition(pos);
  PlaceCamera(pos);
}

void GameManager::Update() {
  LevelHud* hud = Hud();
  if (!hud || hud->Pause.IsHeld() || isEndGame) return;
  const float dt = engine::Time::deltaTime();
  // Counts the walk-in too, since the Starting phase does not stop Update; a held pause does.
  playTime += dt;
  // A hint card being read stops the clock and the idle hint, not the hands.
  const bool clockRuns = !hud->Pause.HoldsClock();
  if (clockRuns) AdvanceDirectional(dt);
  if (limitTime && beginCountdown && clockRuns) {
    // timeLimit is itself the time left, which is why AddTime can simply add to it. Exactly zero
    // still plays on; below zero it is clamped before the HUD shows it.
    timeLimit -= dt;
    const bool ranOut = timeLimit < 0;
    if (ranOut) {
      timeLimit = 0;
      EnterPhase(LevelPhase::TimeUp);
      // A block held when the clock runs out is let go of no more: it stops
      // looking held (no lit cells, no shadow) before the level falls apart.
      preview_.Clear();
      if (Block* held = block.get()) held->ShowShadow(false);
      StartCoroutine(DoAnimFail(true));
    }
    hud->SetTimeLeft(timeLimit);
    // Skips the input below, so a block held at this moment is not dropped by TouchEnd.
    if (ranOut) return;
  }
  if (completeState) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    engine::GameObject* hit = PointCast::At(InputHelper::WorldPosition());
    if (hit && hit->CompareTag(Const::TAG_BLOCK)) SelectBlock(hit->transform());
  } else if (engine::Input::GetMouseButton(0)) {
    TouchMove();
  } else {
    // Reached on every frame with the button up, not just on release, so TouchEnd must cope with
    // no block being held.
    TouchEnd();
  }
}

// Only the break point acts at once: it stops the walk and is switched off so it cannot stop a
// later one. Block and goal contacts just raise flags.
void GameManager::OnCharTrigger(engine::GameObject* target) {
  if (!target) return;
  if (target->CompareTag(Const::TAG_BREAK_POINT)) {
    moveCharacter = false;
    target->SetActive(false);
  } else if (target->CompareTag(Const::TAG_BLOCK)) {
    triggerFail = true;
  } else if (target->CompareTag(Const::TAG_GOAL)) {
    triggerGoal = true;
  }
}

void GameManager::ColectBlocks() {
  blocks.clear();
  for (Block* b : engine::Engine::Current()->FindObjectsOfType<Block>()) blocks.emplace_back(b);
}

// Previews the walk's end: x comes from the break point less 1.25, so 10 gives 8.75, while y and z
// stay the house's, as the walk starts there.
void GameManager::EditorUpdatePos() {
  if (!breakPoint || !themeManager || !themeManager->house()) return;
  const engine::Vector3 house = themeManager->house()->position();
  UpdatePos({breakPoint->position().x - 0.25f - 1, house.y, house.z});
}
