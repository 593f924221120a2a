// The win and fail sequences that end an attempt and hand over to the HUD.
#include <cfloat>

#include "analytics/KestroHelper.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"
#include "game/ThemeManager.h"
#include "engine/sched/Routine.h"

void GameManager::LogEventEnd(bool isWin) {
  // Whole seconds, cut towards zero: 12.9 s is reported as 12.
  KestroHelper::LevelEnd(Host().CurrentLevel(), boosterCount, isWin, static_cast<int>(playTime));
}

engine::Routine GameManager::DoAnimDone() {
  LogEventEnd(true);
  // A player who closes the game on the win popup, or during the ad after
  // it, has still won.
  if (LevelHud* hud = Hud()) hud->KeepWin();
  triggerGoal = false;
  themeManager->MoveAnim();
  while (!triggerGoal) {
    StepCharacter();
    co_await engine::WaitForEndOfFrame{};
  }
  if (theme == Theme::Dog) {
    themeManager->WinAnim();
  } else {
    themeManager->IdleAnim();
    women()->gameObject()->SetActive(false);
  }
  Host().PlaySFX(SoundFx::win);
  co_await engine::WaitForSeconds{1.5f};
  if (cam) themeManager->Win(cam->position());
  if (LevelHud* hud = Hud()) hud->Win();
}

engine::Routine GameManager::DoAnimFail(bool forceTriggerFail) {
  LogEventEnd(false);
  for (auto& b : blocks)
    if (b) b->SetEnableCollider(true);
  failPosX = FLT_MAX;
  if (hold) {
    for (auto& tile : hold->tiles) {
      if (tile && !tile->ConntectedBlock) {
        failPosX = tile->transform()->position().x;
        break;
      }
    }
  }
  if (forceTriggerFail) {
    triggerFail = true;
  } else {
    themeManager->MoveAnim();
    triggerFail = false;
  }
  while (!triggerFail && women()->position().x < failPosX) {
    StepCharacter();
    co_await engine::WaitForEndOfFrame{};
  }
  themeManager->IdleAnim();
  if (triggerFail) {
    Host().Medium();
    Host().PlaySFX(SoundFx::hit);
    co_await themeManager->DoAnimFail();
    engine::Log::Info("condition 1");
    if (theme == Theme::Dog) Host().PlayLoop(SoundFx::bee);
  } else {
    engine::Log::Info("condition 2");
    for (auto& b : blocks)
      if (b) b->FallAnim();
    if (auto* body = women()->gameObject()->GetComponent<engine::Rigidbody2D>())
      body->SetBodyType(engine::RigidbodyType2D::Dynamic);
  }
  Host().PlaySFX(SoundFx::lose);
  // A lost level is no fault: the file keeps the line, the terminal leaves it to --verbose.
  engine::Log::Write(engine::LogLevel::Error, "Fail anim", {}, engine::LogLevel::Info);
  co_await engine::WaitForSeconds{2};
  if (LevelHud* hud = Hud()) {
    if (forceTriggerFail)
      hud->LoseTimeUp();
    else
      hud->Lose();
  }
}
