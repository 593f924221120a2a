/*
 * Fills two shared registries in one pass: the component registry with the app shell's classes,
 * and the method registry with click handlers of three of them, each under a text name. It keeps
 * nothing itself; both registries are reached through their Get calls.
 */
#include "app/AppComponents.h"

#include "app/AudioManager.h"
#include "app/CheatPannel.h"
#include "app/GameServices.h"
#include "app/SettingPopup.h"
#include "app/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MethodRegistry.h"

void RegisterAppComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AudioManager>();
  r.Register<CheatPannel>();
  r.Register<GameServices>();
  r.Register<SettingPopup>();
  r.Register<UIManager>();

  // What the start-up scene's buttons are wired to.
  auto& m = engine::MethodRegistry::Get();
  // The name is plain text that the compiler cannot check against the method. Renaming a method
  // here leaves its string valid, while changing the string cuts off the buttons wired to the old
  // one.
  m.Register(&UIManager::UndoClick, "UndoClick");
  m.Register(&UIManager::AddtimeClick, "AddtimeClick");
  m.Register(&UIManager::NextLevel_Click, "NextLevel_Click");
  m.Register(&UIManager::RetryConnection_Click, "RetryConnection_Click");
  m.Register(&UIManager::Restart_Click, "Restart_Click");
  m.Register(&UIManager::TryAgain_Click, "TryAgain_Click");
  m.Register(&UIManager::SkipLevel_Click, "SkipLevel_Click");
  m.Register(&UIManager::SettingClick, "SettingClick");
  m.Register(&UIManager::ShowCheat, "ShowCheat");
  m.Register(&UIManager::HideCheat, "HideCheat");
  m.Register(&UIManager::Goto, "Goto");
  m.Register(&SettingPopup::SoundClick, "SoundClick");
  m.Register(&SettingPopup::VibrateClick, "VibrateClick");
  m.Register(&SettingPopup::PrivacyClick, "PrivacyClick");
  m.Register(&SettingPopup::CheatClick, "CheatClick");
  m.Register(&SettingPopup::okPass, "okPass");
  m.Register(&SettingPopup::closePass, "closePass");
  m.Register(&SettingPopup::Hide, "Hide");
  m.Register(&CheatPannel::AdInspector, "AdInspector");
}
