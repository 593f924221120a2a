#include "app/UIManager.h"

#include <cmath>

#include "app/PlayerDataService.h"
#include "engine/Fields.h"

GF_COMPONENT_FIELDS(UIManager)

void UIManager::Awake() {
  undoCount = 3;
  instance_.Reset(this);
  if (debugLevel >= 1) PlayerDataService::Instance()->currentLevel = debugLevel;
  engine::GameObject::DontDestroyOnLoad(gameObject());
  cacheDir = false;
  SetShown(directionalObj, false);
}

void UIManager::SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

void UIManager::SetLimit(bool isLimit, float time) {
  SetShown(countdownPanel, isLimit);
  SetShown(addTimeBtn, isLimit);
  SetTimeLeft(time);
}

void UIManager::SetTimeLeft(float time) { timeText_ = std::to_string(static_cast<int>(std::ceil(time))); }

void UIManager::SetDirectional(bool isenable) {
  if (PlayerDataService::Instance()->currentLevel == 1 || isenable == cacheDir) return;
  cacheDir = isenable;
  SetShown(directionalObj, isenable);
}

void UIManager::hideAll() {
  SetShown(failPopup, false);
  SetShown(winPopup, false);
  SetShown(settingPopup, false);
}

void UIManager::Win() {
  hideAll();
  SetShown(winPopup, true);
}

void UIManager::Lose() {
  hideAll();
  SetShown(failPopup, true);
}
