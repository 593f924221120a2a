/*
 * Handles the settings popup's buttons. A switch flips its flag in the shared player record, saves
 * the record at once and then redraws both switches from it, so the popup keeps no copy of the
 * settings.
 */
#include "app/SettingPopup.h"

#include "analytics/KestroHelper.h"
#include "app/AudioManager.h"
#include "app/BuildSettings.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/core/Fields.h"
#include "engine/platform/WebOpener.h"
#include "engine/ui/InputField.h"
#include "game/VisualState.h"

GF_COMPONENT_FIELDS(SettingPopup)

void SettingPopup::OnEnable() {
  // Taps do not add up across openings: three now and two after reopening show nothing.
  click = 0;
  RefreshStates();
}

void SettingPopup::RefreshStates() {
  PlayerDataService* player = PlayerDataService::Instance();
  if (soundState) soundState->SetState(player->enableSound ? 1 : 0);
  if (vibrateState) vibrateState->SetState(player->enableVibrate ? 1 : 0);
}

void SettingPopup::SoundClick() {
  PlayerDataService* player = PlayerDataService::Instance();
  player->enableSound = !player->enableSound;
  player->Save();
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundSettingChange();
  RefreshStates();
}

void SettingPopup::VibrateClick() {
  PlayerDataService* player = PlayerDataService::Instance();
  player->enableVibrate = !player->enableVibrate;
  player->Save();
  RefreshStates();
}

void SettingPopup::PrivacyClick() { engine::WebOpener::OpenURL(build_settings::privacyPolicyUrl); }

void SettingPopup::CheatClick() {
  ++click;
  // Not just the fifth tap: after closePass, the sixth shows the box again.
  if (click >= 5 && passwordObj) passwordObj->SetActive(true);
}

void SettingPopup::okPass() {
  // A wrong code leaves the box open for another try.
  if (!pass || pass->text() != build_settings::cheatAccessCode) return;
  if (passwordObj) passwordObj->SetActive(false);
  if (UIManager* ui = UIManager::Instance()) ui->ShowCheat();
}

void SettingPopup::closePass() {
  if (passwordObj) passwordObj->SetActive(false);
}

void SettingPopup::Hide() {
  gameObject()->SetActive(false);
  // Releases the hold on the level that UIManager::SettingClick took; without this the settings
  // would go on pausing it.
  if (UIManager* ui = UIManager::Instance()) ui->OnSettingsHidden();
  KestroHelper::LogScreenView("GamePlay");
}
