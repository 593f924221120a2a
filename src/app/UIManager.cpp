#include "app/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "ads/AdsMAXHelper.h"
#include "analytics/FirebaseConfig.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/KestroHelper.h"
#include "app/AudioManager.h"
#include "app/GameServices.h"
#include "app/PlayerDataService.h"
#include "engine/core/Application.h"
#include "engine/core/CharConv.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "engine/sched/Routine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/GameManager.h"

GF_COMPONENT_FIELDS(UIManager)

namespace {

// Dereferenced without a test, so the player data service has to exist before the HUD uses it.
PlayerDataService& Player() { return *PlayerDataService::Instance(); }

// The configuration in force; before start-up has read it, its defaults.
const FirebaseConfig& Config() {
  // Static because the function returns a reference, which must stay valid after the call.
  static const FirebaseConfig defaults{};
  GameServices* services = GameServices::Instance();
  const FirebaseConfig* config = services ? services->FirebaseRemoteConfig() : nullptr;
  return config ? *config : defaults;
}

// A null label is skipped, so callers can pass widgets that the scene leaves unset.
void SetText(engine::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

void SetShownObject(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

// A whole decimal number, as the cheat field's text must be (surrounding
// spaces allowed).
std::optional<int> ParseLevel(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  // Empty or blank text gives npos, which has to be caught before it serves as an offset below.
  if (first == std::string::npos) return std::nullopt;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // One leading plus is stepped over, so " +12 " yields 12.
  if (*begin == '+') ++begin;
  int value = 0;
  auto [ptr, ec] = engine::FromChars(begin, end, value);
  // The number must use up the whole range: "12a" stops at the letter and is refused.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

void UIManager::Awake() {
  engine::Application::targetFrameRate = 60;
  undoCount = 3;
  instance_->Reset(this);
  if (GameManager::testLevel > 0) {
    debugLevel = GameManager::testLevel;
    GameManager::testLevel = -1;
    developmentStart_ = true;
  }
  // The level to start at, played without touching the player's own: their
  // record is saved whole by a switch of the settings or a win, and a record
  // set to an earlier level would lose what they reached.
  if (debugLevel >= 1) levelInPlay_ = debugLevel;
  // One pointer only: the engine tracks no other touch.
  engine::GameObject::DontDestroyOnLoad(gameObject());
  cacheDir = false;
  SetShownObject(directionalObj.get(), false);
  ListenToSaving();
}

void UIManager::Start() { StartCoroutine(LoadingRoutine()); }

// Ends further reports from the store; one already posted is stopped by the Ref test in
// ListenToSaving.
void UIManager::OnDestroy() { engine::KeyValueStore::Current().SetSaveListener(nullptr); }

const char* UIManager::NoticeOf(engine::SaveBlock block) {
  switch (block) {
    case engine::SaveBlock::StorageFull:
      return kStorageFullNotice;
    case engine::SaveBlock::NotKept:
      return kNotKeptNotice;
    case engine::SaveBlock::NotWritable:
    case engine::SaveBlock::None:
      break;
  }
  return kNotWritableNotice;
}

void UIManager::ListenToSaving() {
  // The store says so once an outage, not once a flush; it may say it on
  // another thread than the HUD's.
  engine::Ref<UIManager> self(this);
  engine::KeyValueStore::Current().SetSaveListener([self](engine::SaveBlock block) {
    engine::MainThreadDispatcher::Current().Post([self, block] {
      UIManager* ui = self.get();
      if (!ui) return;
      if (block == engine::SaveBlock::None) {
        SetShown(ui->saveNotice.get(), false);
        return;
      }
      SetText(ui->txtSaveNotice.get(), NoticeOf(block));
      engine::Log::Warning(std::string("Told the player: ") + NoticeOf(block));
      ui->FadeIn(ui->saveNotice.get());
    });
  });
}

void UIManager::OnApplicationFocus(bool focused) {
  if (focused) KestroHelper::LogLastScreen();
}

engine::Routine UIManager::LoadingRoutine() {
  maxPercent = 0.8f;
  float percent = 0;
  // The loading screen stands for the work behind it only: the services'
  // start (and at a first start the art being painted, which the level's
  // first frame waits for where it needs it), not for a set time. A level
  // scene opened on its own (a developer's --scene) is entered as soon as
  // analytics can record it, without waiting for the remote configuration.
  while (!GameServices::Ready && !(developmentStart_ && Kestro::KestroAnalyticTracker::FirebaseReady)) {
    co_await engine::WaitForEndOfFrame{};
    percent += loadingSpeed * engine::Time::deltaTime();
    if (loadingProgress) loadingProgress->fillAmount = std::max(percent, maxPercent.get());
  }
  maxPercent = 1;
  if (loadingProgress) loadingProgress->fillAmount = maxPercent;

  if (loadingProgress && loadingProgress->transform()->parent())
    loadingProgress->transform()->parent()->gameObject()->SetActive(false);
  EnterLevel(LevelInPlay());  // the player's level, or the one opened on its own
  co_await engine::NextFrame{};
  for (auto& obj : lstActive) SetShownObject(obj.get(), true);
  // The check reads the remote switch, which is known once the services are.
  while (!GameServices::Ready) co_await engine::WaitForEndOfFrame{};
  StartCoroutine(CheckInternetConnection());
}

engine::Routine UIManager::CheckInternetConnection() {
  const engine::WaitForSeconds wait{1};
  // Starting as interrupted makes the first check act in either case: online it lowers Pause and
  // hides the popup, offline it shows it.
  connectionInterrupted_ = true;
  for (;;) {
    co_await wait;
    CheckConnection();
  }
}

void UIManager::CheckConnection() {
  if (Config().internet_connection && !engine::Network::IsReachable()) {
    connectionInterrupted_ = true;
    Pause.Take(noInternetHold_, PauseBy::NoInternet);
    SetShown(noInternetPopup.get(), true);
  } else if (connectionInterrupted_) {
    // Its own hold only: a popup or an ad that holds the level holds it still.
    Pause.Release(noInternetHold_);
    connectionInterrupted_ = false;
    SetShown(noInternetPopup.get(), false);
    SetText(txtNoInternet.get(), kNoInternetHelp);
  }
}

void UIManager::RetryConnection_Click() {
  AudioManager::PlaySFX(SoundFx::button_click);
  CheckConnection();
  // CheckConnection has just refreshed the flag, so true here means still offline. The usual help
  // text returns with the connection.
  if (connectionInterrupted_) SetText(txtNoInternet.get(), kStillNoInternet);
}

int UIManager::LevelInPlay() const { return levelInPlay_ > 0 ? levelInPlay_ : Player().currentLevel; }

void UIManager::LoadCurrentLevel() { EnterLevel(Player().currentLevel); }

void UIManager::EnterLevel(int level) {
  hideAll();
  levelInPlay_ = level;
  ResetUndoCount();
  SetText(txtLevel.get(), "LEVEL " + std::to_string(level));
  GameManager::LoadLevel(level);
}

void UIManager::ResetUndoCount() {
  const int level = LevelInPlay();
  undoCount = level <= 20 ? 2 : level <= 30 ? 3 : level <= 40 ? 4 : 5;
  UpdateUndoCount();
}

void UIManager::UpdateUndoCount() {
  std::string label = "x";  // built by appending: GCC 12 warns falsely on "x" + to_string
  label += std::to_string(undoCount);
  SetText(txtUndo.get(), std::move(label));
}

void UIManager::SetLimit(bool isLimit, float time) {
  if (txtTimeLimit && txtTimeLimit->transform()->parent())
    SetShownObject(txtTimeLimit->transform()->parent()->gameObject(), isLimit);
  SetShownObject(addTimeBtn.get(), isLimit);
  SetTimeLeft(time);
}

void UIManager::SetTimeLeft(float time) {
  // The last seconds turn the countdown red.
  const ShownTime shown{txtTimeLimit.get(), static_cast<int>(std::ceil(time)),
                        time > 0 && time <= kWarnSeconds};
  if (shown == shownTime_) return;
  shownTime_ = shown;
  SetText(txtTimeLimit.get(), std::to_string(shown.seconds));
  if (!txtTimeLimit || !txtTimeLimit->transform()->parent()) return;
  if (auto* panel = txtTimeLimit->transform()->parent()->gameObject()->GetComponent<engine::Image>())
    panel->color = shown.warn ? engine::Color{0.9f, 0.2f, 0.2f, 1} : kTimerColour;
}

void UIManager::SetDirectional(bool isenable) {
  if (LevelInPlay() == 1 || isenable == cacheDir) return;
  cacheDir = isenable;
  SetShownObject(directionalObj.get(), isenable);
}

void UIManager::ShowHint(const std::string& text, const std::string& icon,
                         const std::vector<Span>& keepClear) {
  SetText(txtHint.get(), text);
  if (engine::Image* image = hintIcon.get()) image->sprite = engine::Sprite{icon};
  PlaceHintCard(keepClear);
  SetShownObject(hintCard.get(), true);
}

void UIManager::PlaceHintCard(const std::vector<Span>& keepClear) {
  // The card and its area are children of the HUD's canvas, anchored at its
  // centre: their local positions and sizes are canvas units.
  engine::GameObject* card = hintCard.get();
  engine::GameObject* area = hintArea.get();
  auto* canvas = GetComponent<engine::Canvas>();
  engine::Camera* camera = engine::Camera::main();
  auto* cardRect = card ? card->GetComponent<engine::RectTransform>() : nullptr;
  auto* areaRect = area ? area->GetComponent<engine::RectTransform>() : nullptr;
  if (!canvas || !camera || !cardRect || !areaRect) return;
  constexpr float kClearance = 12;  // canvas units between the card and what it leaves in view
  auto canvasY = [&](float worldY) {
    const engine::Vector3 screen = camera->WorldToScreenPoint({0, worldY, 0});
    return canvas->ScreenToCanvas({screen.x, screen.y}).y;
  };
  const float half = cardRect->size.y / 2;
  auto covered = [&](float y) {
    float sum = 0;
    for (const Span& s : keepClear) {
      const float lo = std::max(y - half, canvasY(s.bottom) - kClearance);
      const float hi = std::min(y + half, canvasY(s.top) + kClearance);
      sum += std::max(0.0f, hi - lo);
    }
    return sum;
  };
  // From the top of the area down, the first place that covers nothing; where
  // every place covers something, the one that covers least.
  const float areaY = area->transform()->localPosition().y;
  const float top = areaY + areaRect->size.y / 2 - half, bottom = areaY - areaRect->size.y / 2 + half;
  float best = top, least = covered(top);
  for (float y = top; y >= bottom && least > 0; y -= 10) {
    if (const float c = covered(y); c < least) {
      best = y;
      least = c;
    }
  }
  engine::Vector3 at = card->transform()->localPosition();
  at.y = best;
  card->transform()->SetLocalPosition(at);
}

void UIManager::HideHint() { SetShownObject(hintCard.get(), false); }

void UIManager::UndoClick() {
  if (!CanUndo || !CanUndo()) return;
  if (undoCount > 0) {
    --undoCount;
    UpdateUndoCount();
    if (OnUndo) OnUndo();
  } else if (Player().enableRewardAds) {
    LevelPause::Hold hold = 0;
    Pause.Take(hold, PauseBy::RewardedAd);
    ShowLoading();
    engine::Ref<UIManager> self(this);
    AdsMAXHelper::Instance()->ShowRewardedAd(
        [self, hold](bool complete) mutable {
          UIManager* ui = self.get();
          if (!ui) return;
          if (complete) ui->ResetUndoCount();
          ui->HideLoading();
          if (ui->OnUndo) ui->OnUndo();
          ui->Pause.Release(hold);
        },
        "undo");
  } else {
    --undoCount;
    UpdateUndoCount();
    if (OnUndo) OnUndo();
  }
}

void UIManager::AddtimeClick() {
  if (CanAddTime && !CanAddTime()) return;
  if (!Player().enableRewardAds) {
    if (OnAddTime) OnAddTime();
    return;
  }
  LevelPause::Hold hold = 0;
  Pause.Take(hold, PauseBy::RewardedAd);
  engine::Ref<UIManager> self(this);
  AdsMAXHelper::Instance()->ShowRewardedAd(
      [self, hold](bool complete) mutable {
        UIManager* ui = self.get();
        if (!ui) return;
        if (complete && ui->OnAddTime) ui->OnAddTime();
        ui->Pause.Release(hold);
      },
      "more_time");
}

// The member pointer names the step to run after the ad, on this HUD if it still exists:
// TryAgain_Click passes Replay, NextLevel_Click passes NextLevel.
void UIManager::ClickThenInterstitial(void (UIManager::*then)(), const std::string& placement) {
  AudioManager::PlaySFX(SoundFx::button_click);
  engine::Ref<UIManager> self(this);
  // The flow goes on whether or not an ad was shown.
  ShowInterAds(
      [self, then](bool) {
        if (UIManager* ui = self.get()) (ui->*then)();
      },
      placement);
}

void UIManager::NextLevel_Click() { ClickThenInterstitial(&UIManager::NextLevel, "next_level"); }
void UIManager::Restart_Click() { ClickThenInterstitial(&UIManager::Replay, "click_restart"); }
void UIManager::TryAgain_Click() { ClickThenInterstitial(&UIManager::Replay, "click_retry"); }

void UIManager::Replay() {
  GameManager::isReplay = true;
  // The level on the screen, also when it was won and the record moved on.
  EnterLevel(LevelInPlay());
}

void UIManager::SkipLevel_Click() {
  if (CanSkip && !CanSkip()) return;
  AudioManager::PlaySFX(SoundFx::button_click);
  if (!Player().enableRewardAds) {
    NextLevel();
    return;
  }
  // The skip is saved as its ad's reward is earned, as a win is at the win: a
  // game closed on the ad before the player closes it keeps it.
  engine::Ref<UIManager> self(this);
  AdsMAXHelper::Instance()->ShowRewardedAd(
      [self](bool complete) {
        if (UIManager* ui = self.get(); ui && complete) ui->NextLevel();
      },
      "skip level",
      [self] {
        if (UIManager* ui = self.get()) ui->PassLevel();
      });
}

void UIManager::SettingClick() {
  hideAll();
  Pause.Take(settingsHold_, PauseBy::Settings);
  KestroHelper::LogScreenView("SettingPopup");
  FadeIn(settingPopup.get());
}

void UIManager::ShowCheat() { SetShownObject(cheatPanel.get(), true); }
void UIManager::HideCheat() { SetShownObject(cheatPanel.get(), false); }

void UIManager::Goto() {
  HideCheat();
  std::optional<int> level = levelCheat ? ParseLevel(levelCheat->text()) : std::nullopt;
  // Text that is no number changes nothing, whereas 0 or a negative number is raised to 1 below.
  if (!level) return;
  if (*level < 1) {
    engine::Log::Warning("Goto: level " + std::to_string(*level) + " does not exist, entering level 1");
    level = 1;
  }
  Player().SetLevel(*level);
  LoadCurrentLevel();
}

void UIManager::ShowLoading() { SetShown(loadingPopup.get(), true); }
void UIManager::HideLoading() { SetShown(loadingPopup.get(), false); }

void UIManager::PassLevel() {
  // Never lower: a level opened on its own below the player's own moves
  // nothing (and once the record is on the next level, nothing is written).
  const int next = PlayerDataService::LevelAfter(LevelInPlay());
  if (Player().currentLevel < next) Player().SetLevel(next);
}

void UIManager::NextLevel() {
  PassLevel();
  EnterLevel(PlayerDataService::LevelAfter(LevelInPlay()));
}

void UIManager::ShowInterAds(std::function<void(bool)> onComplete, const std::string& placement) {
  const FirebaseConfig& config = Config();
  // The level just played: after a win the record is on the next one already.
  if (Player().enableInterAds && LevelInPlay() >= config.show_inter_at_level &&
      AdsMAXHelper::GapShowInterAds() >= config.interstitial_time_gap &&
      AdsMAXHelper::GapShowRewardAds() >= config.rw_inter_time_gap) {
    AdsMAXHelper::Instance()->ShowInterstitial(std::move(onComplete), placement);
    return;
  }
  if (onComplete) onComplete(true);
}

void UIManager::KeepWin() { PassLevel(); }

void UIManager::Win() {
  hideAll();
  FadeIn(winPopup.get());
  OnEndgameShow();
  KestroHelper::LogScreenView("WinPopup");
}

void UIManager::LoseTimeUp() { ShowFail(kTimeRanOut); }

void UIManager::Lose() { ShowFail(kGapNotFilled); }

void UIManager::ShowFail(const char* why) {
  SetText(txtFailBody.get(), why);
  hideAll();
  FadeIn(failPopup.get());
  KestroHelper::LogScreenView("FailPopup");
  OnEndgameShow();
}

void UIManager::OnEndgameShow() {
  AdsMAXHelper* ads = AdsMAXHelper::Instance();
  // Without native content the banner stays as it is; it gives way only when there is something to
  // put in its place.
  if (!ads || !ads->nativeAdContentReady()) return;
  ads->ToggleBannerVisibility(false);
  ads->ToggleMRecVisibility(true);
}

void UIManager::hideAll() {
  SetShown(failPopup.get(), false);
  SetShown(winPopup.get(), false);
  SetShown(settingPopup.get(), false);
  OnSettingsHidden();
}

void UIManager::OnSettingsHidden() { Pause.Release(settingsHold_); }

void UIManager::FadeIn(engine::FadeGroup* popup) {
  if (!popup) return;
  // Alpha drops to 0 before the object is activated, so the popup does not flash at full strength
  // before the tween.
  popup->alpha = 0;
  SetShown(popup, true);
  engine::UITween::Fade(popup, 1, showAnimTime);
}

void UIManager::SetShown(engine::FadeGroup* popup, bool shown) {
  if (popup) popup->gameObject()->SetActive(shown);
}
