/*
 * Forwards a level's calls to the app's managers, looking each one up at call time, so the host
 * itself holds no state.
 */
#include "app/AppLevelHost.h"

#include "app/AudioManager.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "app/VibrateManager.h"

LevelHud* AppLevelHost::Hud() { return UIManager::Instance(); }

int AppLevelHost::CurrentLevel() {
  // A won level's record is on the next one while its outcome still plays.
  if (UIManager* ui = UIManager::Instance()) return ui->LevelInPlay();
  // Without a HUD there is no level in play to ask, so the saved record decides.
  return PlayerDataService::Instance()->currentLevel;
}

// False when there is no player record.
bool AppLevelHost::EnableHandReview() {
  auto* player = PlayerDataService::Instance();
  return player && player->enableHandReview;
}

// Does nothing while sound is off or no AudioManager exists, so levels need not check.
void AppLevelHost::PlaySFX(SoundFx soundName) { AudioManager::PlaySFX(soundName); }
void AppLevelHost::PlayLoop(SoundFx soundName) { AudioManager::PlayLoop(soundName); }
void AppLevelHost::StopLoop() { AudioManager::StopLoop(); }
void AppLevelHost::Medium() { VibrateManager::Medium(); }
void AppLevelHost::Light() { VibrateManager::Light(); }
