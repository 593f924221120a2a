#include "app/DesktopKeys.h"

#include "app/SettingPopup.h"
#include "app/UIManager.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/FadeGroup.h"
#include "sdk/AdNetwork.h"

void DesktopKeys::Escape() {
  UIManager* ui = UIManager::Instance();
  engine::Engine* engine = engine::Engine::Current();
  if (!ui || !engine || sdk::AdNetwork::Showing()) return;
  engine::FadeGroup* popup = ui->settingPopup.get();
  if (!popup) return;
  if (popup->gameObject()->activeInHierarchy()) {
    if (auto* settings = engine->FindObjectOfType<SettingPopup>()) settings->Hide();
    return;
  }
  // Only where the settings button could be pressed: the HUD is on and nothing
  // else holds the screen. Over a win or fail popup it would hide that popup
  // for good, and the level could no longer be left with its buttons.
  for (const auto& hud : ui->lstActive)
    if (!hud.get() || !hud->activeInHierarchy()) return;
  for (const auto* other : {ui->winPopup.get(), ui->failPopup.get(), ui->loadingPopup.get()})
    if (other && other->gameObject()->activeInHierarchy()) return;
  if (ui->Pause.IsHeld()) return;
  ui->SettingClick();
}
