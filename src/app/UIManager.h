// The HUD and the flow between levels: level label, countdown, undo counter,
// idle hint, the five popups, the notice that progress cannot be saved, and
// every HUD button; it decides when a level is entered and when ads are asked
// for. Lives for the whole run; it is the HUD the level controller reports
// to, and its Pause flag stops it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/sched/Routine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/LevelHud.h"

namespace engine {
class Text;
class Image;
class FadeGroup;
class InputField;
}  // namespace engine

class UIManager : public engine::Component, public LevelHud {
  GF_COMPONENT(UIManager)
 public:
  // The live HUD, or none when the start-up scene was never loaded.
  static UIManager* Instance() { return instance_->get(); }

  float showAnimTime = 0.5f;
  std::vector<engine::Ref<engine::GameObject>> lstActive;
  engine::Ref<engine::Text> txtLevel;
  engine::Ref<engine::Text> txtTimeLimit;  // its parent is the countdown panel
  engine::Ref<engine::Text> txtUndo;
  engine::Ref<engine::FadeGroup> failPopup, winPopup, settingPopup, noInternetPopup, loadingPopup;
  engine::Ref<engine::GameObject> directionalObj;
  // The one-time hint of a level's new thing (MechanicHint): card, words, picture.
  engine::Ref<engine::Text> txtFailBody;    // why the level was lost
  engine::Ref<engine::Text> txtNoInternet;  // what to do without a connection
  // Shown while the store cannot save progress (a full disk); play goes on.
  engine::Ref<engine::FadeGroup> saveNotice;
  engine::Ref<engine::Text> txtSaveNotice;  // why, and when it is saved again
  engine::Ref<engine::GameObject> hintCard;
  // Where the hint card may go (between the top and bottom rows of buttons):
  // as high in it as leaves the blocks and the gap in view.
  engine::Ref<engine::GameObject> hintArea;
  engine::Ref<engine::Text> txtHint;
  engine::Ref<engine::Image> hintIcon;
  engine::Ref<engine::GameObject> addTimeBtn;
  engine::Ref<engine::Image> loadingProgress;
  engine::Ref<engine::InputField> levelCheat;
  engine::Ref<engine::GameObject> cheatPanel;
  int debugLevel = -1;
  static inline const engine::RunValue<float> maxPercent{0};
  float loadingSpeed = 0.1f;

  template <class V>
  void Fields(V& v) {
    v("showAnimTime", showAnimTime);
    v("lstActive", lstActive);
    v("txtLevel", txtLevel);
    v("txtTimeLimit", txtTimeLimit);
    v("txtUndo", txtUndo);
    v("failPopup", failPopup);
    v("winPopup", winPopup);
    v("settingPopup", settingPopup);
    v("noInternetPopup", noInternetPopup);
    v("loadingPopup", loadingPopup);
    v("directionalObj", directionalObj);
    v("txtFailBody", txtFailBody);
    v("txtNoInternet", txtNoInternet);
    v("saveNotice", saveNotice);
    v("txtSaveNotice", txtSaveNotice);
    v("hintCard", hintCard);
    v("hintArea", hintArea);
    v("txtHint", txtHint);
    v("hintIcon", hintIcon);
    v("addTimeBtn", addTimeBtn);
    v("loadingProgress", loadingProgress);
    v("levelCheat", levelCheat);
    v("cheatPanel", cheatPanel);
    v("debugLevel", debugLevel);
    v("loadingSpeed", loadingSpeed);
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // Called by the level controller.
  void SetLimit(bool isLimit, float time) override;
  void SetTimeLeft(float time) override;
  void SetDirectional(bool isenable) override;
  void KeepWin() override;
  void Win() override;
  void Lose() override;
  void LoseTimeUp() override;
  static constexpr float kWarnSeconds = 5;
  static constexpr engine::Color kTimerColour{0.2f, 0.2f, 0.25f, 1};
  static constexpr const char* kGapNotFilled = "The gap is not filled.";
  static constexpr const char* kTimeRanOut = "Time's up! The clock ran out.";
  void ShowHint(const std::string& text, const std::string& icon,
                const std::vector<Span>& keepClear) override;
  void HideHint() override;

  // Button handlers.
  void UndoClick();
  void AddtimeClick();
  void NextLevel_Click();
  void Restart_Click();
  void TryAgain_Click();
  void SkipLevel_Click();
  void SettingClick();
  void ShowCheat();
  void HideCheat();
  void Goto();
  void ShowLoading();
  void HideLoading();
  // The no-internet popup's button: looks at the network now, not a second later.
  void RetryConnection_Click();
  static constexpr const char* kNoInternetHelp = "Turn on Wi-Fi or mobile data, then tap RETRY.";
  static constexpr const char* kStillNoInternet = "Still offline. Check Wi-Fi or mobile data and retry.";
  static constexpr const char* kStorageFullNotice =
      "Progress can't be saved: the storage is full. It is saved again once there is space.";
  static constexpr const char* kNotWritableNotice =
      "Progress can't be saved: the game's storage can't be written to. It is saved again once it can be.";
  static constexpr const char* kNotKeptNotice =
      "Progress won't be kept: this browser doesn't let the game store anything. Allow this site's data to "
      "keep it.";

  // The settings popup was closed: its hold on the level goes.
  void OnSettingsHidden();
  // Entering the player's current level; the start-up routine calls it.
  void LoadCurrentLevel();
  // The level on the screen, the one entered last (before the first, the
  // player's). Once it is won the player's record is already on the next one.
  int LevelInPlay() const;
  // Runs for the rest of the app once start-up is done.
  engine::Routine CheckInternetConnection();

 private:
  engine::Routine LoadingRoutine();
  void ResetUndoCount();
  void UpdateUndoCount();
  void ShowInterAds(std::function<void(bool)> onComplete, const std::string& placement);
  // The click sound, the interstitial gate, then `then`.
  void ClickThenInterstitial(void (UIManager::*then)(), const std::string& placement);
  void EnterLevel(int level);
  // The player's record on the level after the one in play, saved; once only,
  // and never below where it is.
  void PassLevel();
  void NextLevel();
  void Replay();
  void OnEndgameShow();
  void ShowFail(const char* why);
  void hideAll();
  void FadeIn(engine::FadeGroup* popup);
  static void SetShown(engine::FadeGroup* popup, bool shown);

  void PlaceHintCard(const std::vector<Span>& keepClear);
  void CheckConnection();
  // Listens to the store: told when saving stops and when it works again.
  void ListenToSaving();
  // The save notice's text for why saving stopped.
  static const char* NoticeOf(engine::SaveBlock block);
  bool connectionInterrupted_ = true;
  // The countdown as last shown: it is told the time left every frame, and
  // what it shows changes once a second.
  struct ShownTime {
    const engine::Text* label = nullptr;
    int seconds = 0;
    bool warn = false;
    bool operator==(const ShownTime&) const = default;
  } shownTime_;
  LevelPause::Hold settingsHold_ = 0, noInternetHold_ = 0;
  int levelInPlay_ = 0;
  bool developmentStart_ = false;  // a level scene was opened on its own
  int undoCount = 3;
  bool cacheDir = false;
  static inline const engine::RunValue<engine::Ref<UIManager>> instance_;
};
