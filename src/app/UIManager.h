// The HUD and the flow between levels: level label, countdown, undo counter,
// idle hint, the popups and every HUD button. Lives for the whole run; its
// Pause flag stops the level controller.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class UIManager : public engine::Component {
  GF_COMPONENT(UIManager)
 public:
  // The live HUD, or none when the start-up scene was never loaded.
  static UIManager* Instance() { return instance_.get(); }

  float showAnimTime = 0.5f;
  std::vector<engine::Ref<engine::GameObject>> lstActive;
  bool Pause = false;
  engine::Ref<engine::GameObject> countdownPanel;
  engine::Ref<engine::GameObject> failPopup, winPopup, settingPopup, noInternetPopup, loadingPopup;
  engine::Ref<engine::GameObject> directionalObj;
  engine::Ref<engine::GameObject> addTimeBtn;
  engine::Ref<engine::GameObject> cheatPanel;
  int debugLevel = -1;
  float loadingSpeed = 0.1f;
  static inline float maxPercent = 0;

  // Set by the level controller at every level start.
  std::function<void()> OnUndo;
  std::function<void()> OnAddTime;
  std::function<bool()> CanUndo;

  template <class V>
  void Fields(V& v) {
    v("showAnimTime", showAnimTime);
    v("lstActive", lstActive);
    v("countdownPanel", countdownPanel);
    v("failPopup", failPopup);
    v("winPopup", winPopup);
    v("settingPopup", settingPopup);
    v("noInternetPopup", noInternetPopup);
    v("loadingPopup", loadingPopup);
    v("directionalObj", directionalObj);
    v("addTimeBtn", addTimeBtn);
    v("cheatPanel", cheatPanel);
    v("debugLevel", debugLevel);
    v("loadingSpeed", loadingSpeed);
  }

  void Awake() override;

  // Called by the level controller.
  void SetLimit(bool isLimit, float time);
  void SetTimeLeft(float time);
  void SetDirectional(bool isenable);
  void Win();
  void Lose();

  // What the labels show.
  const std::string& levelText() const { return levelText_; }
  const std::string& timeText() const { return timeText_; }
  const std::string& undoText() const { return undoText_; }

 private:
  void hideAll();
  static void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown);

  int undoCount = 3;
  bool cacheDir = false;
  std::string levelText_, timeText_, undoText_;
  static inline engine::Ref<UIManager> instance_;
};
