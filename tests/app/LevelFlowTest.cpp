#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ads/AdsMAXHelper.h"
#include "analytics/KestroHelper.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelSolver.h"
#include "sdk/AdNetwork.h"
#include "support/StartupFixture.h"

namespace gapfill::test {
namespace {

class LevelFlowTest : public StartupFixture {
 protected:
  // Boots at `level` with a level controller's callbacks that count.
  void BootAt(int level) {
    PlayerDataService::Instance()->SetLevel(level);
    Boot();
    Hook();
    StepSeconds(1.1f);  // past the connection check's first round, which clears Pause
  }
  // Enters another level as the cheat panel's jump does.
  void Enter(int level) {
    PlayerDataService::Instance()->SetLevel(level);
    hud().LoadCurrentLevel();
    Step();
  }
  void Hook() {
    hud().CanUndo = [this] { return canUndo; };
    hud().OnUndo = [this] { ++undos; };
    hud().OnAddTime = [this] { ++addTimes; };
  }
  bool InterstitialShowing() {
    auto s = sdk::AdNetwork::Showing();
    return s && s->format == sdk::AdFormat::Interstitial;
  }
  bool RewardedShowing() {
    auto s = sdk::AdNetwork::Showing();
    return s && s->format == sdk::AdFormat::Rewarded;
  }
  int Level() { return PlayerDataService::Instance()->currentLevel; }
  // Drags the drop's block as a player would: pressed on its anchor cell,
  // let go where that cell lies on its tile.
  void Place(GameManager& gm, const LevelDrop& drop) {
    engine::Transform* cell = drop.block->transform()->GetChild(drop.anchorCell);
    const engine::Vector3 press = cell->position(), root = drop.block->position();
    const engine::Vector3 target = gm.hold->tiles[drop.tile]->transform()->position();
    Press(press.xy());
    Step();
    const engine::Vector3 pointer = target - cell->localPosition() - (root - press);
    Move(pointer.xy());
    StepSeconds(0.6f);
    Release(pointer.xy());
    Step(2);
  }

  bool canUndo = true;
  int undos = 0;
  int addTimes = 0;
};

TEST_F(LevelFlowTest, UndoAllowanceFollowsTheLevel) {
  // The allowance is 2 up to level 20, one more for each ten levels after that, and stays at 5
  // from level 41. The rows sit on both sides of each step: 20 gives x2 and 21 gives x3.
  const std::pair<int, const char*> cases[] = {{1, "x2"},  {20, "x2"}, {21, "x3"}, {30, "x3"},
                                               {31, "x4"}, {40, "x4"}, {41, "x5"}, {57, "x5"}};
  Boot();
  for (auto [level, label] : cases) {
    PlayerDataService::Instance()->currentLevel = level;
    hud().LoadCurrentLevel();
    EXPECT_EQ(TextOf("UndoLabel"), label) << "level " << level;
    EXPECT_EQ(TextOf("LevelLabel"), "LEVEL " + std::to_string(level));
  }
}

TEST_F(LevelFlowTest, UndoSpendsTheAllowanceThenBuysAFreshOneWithARewardedAd) {
  BootAt(1);
  Click("UndoButton");
  Click("UndoButton");
  EXPECT_EQ(undos, 2);
  EXPECT_EQ(TextOf("UndoLabel"), "x0");

  Click("UndoButton");
  EXPECT_TRUE(hud().Pause.IsHeld());
  EXPECT_TRUE(Shown("LoadingPopup"));
  EXPECT_EQ(undos, 2) << "nothing is undone before the ad";
  ASSERT_TRUE(StepUntil([&] { return RewardedShowing(); }, 2));
  ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 5));
  EXPECT_EQ(undos, 3);
  EXPECT_EQ(TextOf("UndoLabel"), "x2") << "the bought undo does not use one of the new allowance";
  EXPECT_FALSE(Shown("LoadingPopup"));
}

TEST_F(LevelFlowTest, UndoWhoseAdFailsStillUndoesAndLeavesTheCounterEmpty) {
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"rewarded": {"fillRate": 0, "loadLatency": 0.2}}})");
  BootAt(1);
  Click("UndoButton");
  Click("UndoButton");
  Click("UndoButton");
  EXPECT_TRUE(hud().Pause.IsHeld());
  ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 30));
  EXPECT_EQ(undos, 3);
  EXPECT_EQ(TextOf("UndoLabel"), "x0");
  EXPECT_FALSE(Shown("LoadingPopup"));
}

TEST_F(LevelFlowTest, UndoWithRewardedAdsOffRunsBelowZeroWithoutAnAd) {
  PlayerDataService::Instance()->enableRewardAds = false;
  BootAt(1);
  for (int i = 0; i < 4; ++i) Click("UndoButton");
  EXPECT_EQ(undos, 4);
  EXPECT_EQ(TextOf("UndoLabel"), "x-2");
  EXPECT_FALSE(hud().Pause.IsHeld());
  EXPECT_FALSE(sdk::AdNetwork::Showing());
}

TEST_F(LevelFlowTest, UndoWithNothingToUndoChangesNothing) {
  BootAt(1);
  canUndo = false;
  for (int i = 0; i < 3; ++i) Click("UndoButton");
  EXPECT_EQ(undos, 0);
  EXPECT_EQ(TextOf("UndoLabel"), "x2");
  EXPECT_FALSE(hud().Pause.IsHeld());
}

TEST_F(LevelFlowTest, ExtraTimeIsPaidWithARewardedAdOrGrantedAtOnce) {
  BootAt(10);
  hud().SetLimit(true, 3);
  EXPECT_TRUE(Shown("Countdown"));
  EXPECT_TRUE(Shown("AddTimeButton"));
  Click("AddTimeButton");
  EXPECT_TRUE(hud().Pause.IsHeld());
  ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 5));
  EXPECT_EQ(addTimes, 1);

  PlayerDataService::Instance()->enableRewardAds = false;
  Click("AddTimeButton");
  EXPECT_EQ(addTimes, 2);
  EXPECT_FALSE(hud().Pause.IsHeld());

  hud().SetLimit(false, 0);
  EXPECT_FALSE(Shown("Countdown"));
  EXPECT_FALSE(Shown("AddTimeButton"));
}

TEST_F(LevelFlowTest, ExtraTimeWhoseAdFailsAddsNothingAndResumes) {
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"rewarded": {"fillRate": 0}}})");
  BootAt(10);
  hud().SetLimit(true, 3);
  Click("AddTimeButton");
  ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 30));
  EXPECT_EQ(addTimes, 0);
}

// Rewarded buttons tapped one after the other while the first one's ad is
// still being waited for: the later request takes over, the earlier is told
// its ad was not shown, and once both are answered nothing holds the level,
// whatever the order. (+10s then SKIP used to freeze the level for good.)
TEST_F(LevelFlowTest, RewardedButtonsTappedWhileAnAdIsAwaitedLeaveNoPauseBehind) {
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"rewarded": {"fillRate": 0}}})");
  BootAt(10);
  hud().SetLimit(true, 30);
  const std::vector<std::vector<const char*>> orders = {{"AddTimeButton", "SkipButton"},
                                                        {"SkipButton", "AddTimeButton"},
                                                        {"UndoButton", "AddTimeButton"},
                                                        {"AddTimeButton", "UndoButton", "AddTimeButton"}};
  Click("UndoButton");
  Click("UndoButton");  // the allowance spent: the next undo asks for an ad
  for (const auto& order : orders) {
    SCOPED_TRACE(std::string(order.front()) + " first");
    for (const char* button : order) {
      Click(button);
      StepSeconds(0.5f);
    }
    ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 15)) << "the level stays held";
    EXPECT_FALSE(Shown("LoadingPopup"));
    EXPECT_EQ(Level(), 10);
  }
  EXPECT_EQ(addTimes, 0) << "no ad was shown";
}

// An ad on the screen keeps its request: a request meanwhile is not shown one.
TEST_F(LevelFlowTest, ARewardedRequestWhileAnAdIsOnTheScreenIsNotShown) {
  BootAt(10);
  hud().SetLimit(true, 30);
  Click("AddTimeButton");
  ASSERT_TRUE(StepUntil([&] { return RewardedShowing(); }, 2));
  Click("SkipButton");
  ASSERT_TRUE(StepUntil([&] { return !hud().Pause.IsHeld(); }, 30));
  EXPECT_EQ(addTimes, 1);
  EXPECT_EQ(Level(), 10);
}

// Settings opened in a level's first second, before the connection check's
// first round: that round lets go of its own hold only, so the level stays
// held behind the popup until it is closed. Every holder likewise.
TEST_F(LevelFlowTest, APauseHeldBySeveralIsFreedOnlyWhenTheLastLetsGo) {
  Boot();
  Click("SettingButton");
  ASSERT_TRUE(hud().Pause.IsHeld());
  StepSeconds(1.5f);  // the connection check's first round
  EXPECT_TRUE(hud().Pause.IsHeld()) << "the settings popup is still open";
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  StepSeconds(1.05f);
  Click("CloseSettingButton");
  EXPECT_TRUE(hud().Pause.IsHeld()) << "the no-internet popup still holds it";
  EXPECT_TRUE(hud().Pause.IsHeldBy(PauseBy::NoInternet));
  Click("SettingButton");
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  StepSeconds(1.05f);
  EXPECT_FALSE(Shown("NoInternetPopup"));
  EXPECT_TRUE(hud().Pause.IsHeld()) << "the settings popup still holds it";
  Click("CloseSettingButton");
  EXPECT_FALSE(hud().Pause.IsHeld());
  // A level entered with the popup open (the cheat panel's jump) closes it.
  Click("SettingButton");
  Enter(3);
  EXPECT_FALSE(hud().Pause.IsHeld());
}

// Each shipped level with a one-time hint: the card leaves every block (at its
// full size) and every cell of the gap in view. On level 15 it hid a block
// whole and cut three.
TEST_F(LevelFlowTest, TheHintCardLeavesEveryBlockAndTheGapInView) {
  BootAt(2);
  for (int level : {5, 6, 8, 10, 13, 15}) {
    SCOPED_TRACE(level);
    const std::string name = "Level" + std::to_string(level);
    std::ifstream file(std::string(GAPFILL_ASSETS_DIR) + "/scenes/" + name + ".json");
    engine().RegisterSceneText(name, std::string(std::istreambuf_iterator<char>(file), {}));
    Enter(level);
    ASSERT_TRUE(StepUntil([&] { return Shown("MechanicHintCard"); }, 20));
    GameManager* gm = engine().FindObjectOfType<GameManager>();
    auto* canvas = hud().GetComponent<engine::Canvas>();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(gm && canvas && camera);
    auto canvasY = [&](float worldY) {
      const engine::Vector3 s = camera->WorldToScreenPoint({0, worldY, 0});
      return canvas->ScreenToCanvas({s.x, s.y}).y;
    };
    const engine::GameObject* card = Object("MechanicHintCard");
    const float half = card->GetComponent<engine::RectTransform>()->size.y / 2;
    const float cardLo = card->transform()->localPosition().y - half, cardHi = cardLo + 2 * half;
    auto clear = [&](engine::Vector3 centre, float halfHeight) {
      return canvasY(centre.y + halfHeight) <= cardLo || canvasY(centre.y - halfHeight) >= cardHi;
    };
    for (const auto& b : gm->blocks) {
      const float scale = b->normalScale().y, halfCell = std::abs(b->margin.y) * scale / 2;
      for (engine::Transform* cell : b->transform()->children())
        EXPECT_TRUE(clear(b->position() + cell->localPosition() * scale, halfCell)) << b->gameObject()->name;
    }
    for (const auto& tile : gm->hold->tiles)
      EXPECT_TRUE(clear(tile->transform()->position(), std::abs(gm->hold->margin.y) / 2))
          << "a cell of the gap";
  }
}

// Level 10's clock runs out with a block placed: the level has ended, so the
// undo and extra-time buttons take nothing, whether it would be free (the
// allowance left, rewarded ads off) or paid (allowance spent, ads on), and no
// ad is shown.
TEST_F(LevelFlowTest, OnceTheClockHasRunOutNoBoosterIsTakenOrPaidFor) {
  for (bool paid : {false, true}) {
    SCOPED_TRACE(paid ? "paid" : "free");
    PlayerDataService::Instance()->enableRewardAds = paid;
    std::ifstream file(std::string(GAPFILL_ASSETS_DIR) + "/scenes/Level10.json");
    engine().RegisterSceneText("Level10", std::string(std::istreambuf_iterator<char>(file), {}));
    PlayerDataService::Instance()->SetLevel(10);
    if (paid)
      Enter(10);
    else
      Boot();
    GameManager* gm = nullptr;
    ASSERT_TRUE(
        StepUntil([&] { return (gm = engine().FindObjectOfType<GameManager>()) && gm->GameStart(); }, 20));
    StepSeconds(0.4f);
    const LevelDrop drop = LevelSolver::Solve(*gm).drops.at(0);
    auto place = [&] {
      Place(*gm, drop);
      ASSERT_TRUE(drop.block->Mapped);
    };
    if (paid)
      for (int spent = 0; spent < 2; ++spent) {
        place();
        Click("UndoButton");
        Step();
      }
    place();
    ASSERT_TRUE(StepUntil([&] { return gm->isEndGame; }, 60));
    const int boosters = gm->boosterCount;
    const std::string label = TextOf("UndoLabel");
    EXPECT_EQ(label, paid ? "x0" : "x2");
    Click("UndoButton");
    Click("AddTimeButton");
    Step(30);
    EXPECT_FALSE(sdk::AdNetwork::Showing());
    EXPECT_FALSE(hud().Pause.IsHeld());
    EXPECT_EQ(TextOf("UndoLabel"), label);
    EXPECT_TRUE(drop.block->Mapped);
    EXPECT_EQ(gm->timeLimit, 0);
    EXPECT_EQ(gm->boosterCount, boosters);
  }
}

// A level lost to the clock says so on the fail popup; the next loss with the
// gap left open says that instead.
TEST_F(LevelFlowTest, TheFailPopupSaysWhetherTheTimeRanOut) {
  std::ifstream file(std::string(GAPFILL_ASSETS_DIR) + "/scenes/Level10.json");
  engine().RegisterSceneText("Level10", std::string(std::istreambuf_iterator<char>(file), {}));
  PlayerDataService::Instance()->SetLevel(10);
  Boot();
  ASSERT_TRUE(StepUntil([&] { return TextOf("FailBody") == UIManager::kTimeRanOut; }, 60))
      << "the fail popup after level 10's clock ran out: " << TextOf("FailBody");
  // This loss comes without the clock running out again, so the reason given for the first loss
  // must not carry over to it.
  hud().Lose();
  EXPECT_EQ(TextOf("FailBody"), UIManager::kGapNotFilled);
}

// Skipping the largest level number keeps it, saved as it is, instead of
// wrapping to the most negative one.
TEST_F(LevelFlowTest, SkipAtTheLargestLevelStaysThere) {
  // With rewarded ads off the skip happens at once. The level below is the largest 32-bit int, so
  // adding one to it would overflow.
  PlayerDataService::Instance()->enableRewardAds = false;
  BootAt(2147483647);
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 2147483647");
  Click("SkipButton");
  Step();
  EXPECT_EQ(Level(), 2147483647);
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 2147483647");
  // The comma in the searched text ends the number, so a longer one that begins with the same
  // digits does not match.
  EXPECT_NE(store().GetString("P_PLAYER_DATA").find("\"currentLevel\":2147483647,"), std::string::npos);
}

// A stored level below 1 is entered, shown and reported as level 1.
TEST_F(LevelFlowTest, AStoredLevelBelowOneIsLevelOne) {
  store().SetString("P_PLAYER_DATA",
                    R"({"currentLevel":-3,"enableSound":true,"enableVibrate":true,"enableInterAds":true,)"
                    R"("enableRewardAds":true,"enableHandReview":false})");
  // The record went into the store directly, past SetLevel. It is flushed so that the restart
  // reads it back as a saved game.
  store().Flush();
  Restart();
  Boot();
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(SceneName(), "Level1");
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 1");
}

TEST_F(LevelFlowTest, CountdownShowsWholeSecondsRoundedUp) {
  Boot();
  // 9.01 seconds show as 10 and 4.2 as 5, while an exact 3 stays 3. The label therefore reads 0
  // only when no time is left.
  for (auto [time, label] : {std::pair{9.01f, "10"}, {4.2f, "5"}, {3.0f, "3"}, {0.0f, "0"}}) {
    hud().SetTimeLeft(time);
    EXPECT_EQ(TextOf("TimeLabel"), label) << time;
  }
}

TEST_F(LevelFlowTest, IdleHintNeverShowsOnLevelOneAndActsOnlyOnChange) {
  BootAt(1);
  hud().SetDirectional(true);
  EXPECT_FALSE(Shown("IdleHint"));
  Enter(2);
  // The same call was made on level 1, yet it counts as a change here: what was asked for on one
  // level does not block the hint on the next.
  hud().SetDirectional(true);
  EXPECT_TRUE(Shown("IdleHint"));
  // Hidden behind the HUD's back. SetDirectional compares with the state it was last given and not
  // with what is on screen, so the hint returns only after a false in between.
  Object("IdleHint")->SetActive(false);  // as the controller's level start hides it
  hud().SetDirectional(true);
  EXPECT_FALSE(Shown("IdleHint")) << "the same state again is ignored";
  hud().SetDirectional(false);
  hud().SetDirectional(true);
  EXPECT_TRUE(Shown("IdleHint"));
}

TEST_F(LevelFlowTest, WinFadesItsPopupInAndNextGoesOnBeforeTheInterstitialLevel) {
  // Both time gaps are 0, so the level alone holds the ad back: the level just won is 2, below 3.
  // With the same settings a win on level 3 shows the ad.
  UseConfig(R"({"show_inter_at_level": "3", "interstitial_time_gap": "0", "rw_inter_time_gap": "0"})");
  BootAt(2);
  hud().Win();
  EXPECT_TRUE(Shown("WinPopup"));
  // The popup is active at once but still fully transparent; its fade is over within the 0.6
  // seconds below.
  EXPECT_FLOAT_EQ(Object("WinPopup")->GetComponent<engine::FadeGroup>()->alpha, 0);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Object("WinPopup")->GetComponent<engine::FadeGroup>()->alpha, 1);

  audio().Clear();
  Click("NextButton");
  EXPECT_EQ(audio().Count(engine::AudioCall::Kind::PlayOneShot, "button_click"), 1);
  EXPECT_FALSE(InterstitialShowing());
  ASSERT_TRUE(WaitForScene("Level3", 0.1f));
  EXPECT_EQ(Level(), 3);
  EXPECT_FALSE(Shown("WinPopup"));
  Restart();
  EXPECT_EQ(Level(), 3) << "the new level is saved";
}

// The win is saved as the level is won, before its popup: NEXT (or a skip)
// then moves on once, the interstitial gate still counts the level just
// played, and a restart replays the won level, not the next one.
TEST_F(LevelFlowTest, AWinIsSavedAtOnceAndNextMovesOnOnce) {
  UseConfig(R"({"show_inter_at_level": "3", "interstitial_time_gap": "0", "rw_inter_time_gap": "0"})");
  PlayerDataService::Instance()->enableRewardAds = false;
  BootAt(2);
  for (const char* button : {"NextButton", "SkipButton"}) {
    SCOPED_TRACE(button);
    Enter(2);
    hud().KeepWin();
    EXPECT_NE(store().GetString("P_PLAYER_DATA").find("\"currentLevel\":3,"), std::string::npos);
    EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 2") << "the level on the screen";
    EXPECT_EQ(hud().LevelInPlay(), 2);
    hud().Win();
    Click(button);
    EXPECT_FALSE(InterstitialShowing()) << "level 2 is below the interstitial level";
    ASSERT_TRUE(WaitForScene("Level3", 0.1f));
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 3");
  }
  Enter(4);
  hud().KeepWin();
  hud().Win();
  Click("RestartButton");
  Step();
  EXPECT_TRUE(InterstitialShowing()) << "level 4 is past the interstitial level";
  ASSERT_TRUE(WaitForScene("Level4", 20));
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 4");
  EXPECT_EQ(Level(), 5) << "the win stays kept";
}

TEST_F(LevelFlowTest, EndOfLevelPopupsSwapTheBannerForTheNativePanelWhenItHasContent) {
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"native": {"fillRate": 0}}})");
  BootAt(3);
  hud().Lose();
  EXPECT_TRUE(Shown("FailPopup"));
  EXPECT_EQ(KestroHelper::lastScreen, "FailPopup");
  EXPECT_FALSE(Shown("NativeAdPanel")) << "no native content";

  // The native format has no fill here, so the content flag is set by hand. Win then has to
  // replace the fail popup, show the panel and hide the banner in one go.
  AdsMAXHelper::Instance()->setNativeAdContentReady(true);
  hud().Win();
  EXPECT_FALSE(Shown("FailPopup"));
  EXPECT_TRUE(Shown("WinPopup"));
  EXPECT_TRUE(Shown("NativeAdPanel"));
  EXPECT_FALSE(AdsMAXHelper::Instance()->isBannerShowing);
  EXPECT_EQ(KestroHelper::lastScreen, "WinPopup");
}

TEST_F(LevelFlowTest, RegainingFocusReportsTheLastScreenAgain) {
  BootAt(3);
  hud().Win();
  const auto views = [&] {
    const auto names = Names("analytics");
    return std::count(names.begin(), names.end(), "screen_view");
  };
  // The boot and the win have already reported screens, so the checks compare with this count.
  // Losing focus adds nothing and regaining it adds exactly one.
  const auto before = views();
  engine().SendApplicationFocus(false);
  EXPECT_EQ(views(), before);
  engine().SendApplicationFocus(true);
  EXPECT_EQ(views(), before + 1);
}

TEST_F(LevelFlowTest, NextOnTheInterstitialLevelShowsTheAdFirst) {
  UseConfig(R"({"show_inter_at_level": "3", "interstitial_time_gap": "0", "rw_inter_time_gap": "0"})");
  BootAt(3);
  hud().Win();
  Click("NextButton");
  ASSERT_TRUE(InterstitialShowing());
  // The old level stays loaded beneath the ad; the move to level 4 waits until the ad has ended.
  EXPECT_EQ(SceneName(), "Level3");
  ASSERT_TRUE(WaitForScene("Level4", 3));
  EXPECT_EQ(Level(), 4);
}

TEST_F(LevelFlowTest, InterstitialGateChecksTheSwitchTheLevelAndBothTimeGaps) {
  struct Case {
    const char* what;
    bool interAds;
    float sinceInter, sinceReward;  // seconds since the last show of each format
    bool shown;
  };
  // A gap counts as reached when the time since the last show equals it: 29 of 30 seconds blocks
  // the ad and 30 lets it through, and likewise 19 and 20 for rewarded ads. In each blocked row
  // one condition alone fails, so the row shows that this condition is checked.
  const Case cases[] = {
      {"all hold", true, 100, 100, true},
      {"interstitials switched off", false, 100, 100, false},
      {"interstitial gap not reached", true, 29, 100, false},
      {"interstitial gap reached", true, 30, 100, true},
      {"rewarded gap not reached", true, 100, 19, false},
      {"rewarded gap reached", true, 100, 20, true},
  };
  UseConfig(R"({"show_inter_at_level": "1", "interstitial_time_gap": "30", "rw_inter_time_gap": "20"})");
  BootAt(5);
  StepSeconds(1);  // the interstitial is loaded
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerDataService::Instance()->enableInterAds = c.interAds;
    const float now = engine::Time::realtimeSinceStartup();
    // The last show times are moved back from now instead of stepping through the gaps. No time is
    // stepped before the click, so the row's seconds still hold when the gate reads them.
    AdsMAXHelper::lastTimeshowInter = now - c.sinceInter;
    AdsMAXHelper::lastTimeshowReward = now - c.sinceReward;
    const int before = Level();
    Click("RestartButton");
    EXPECT_EQ(InterstitialShowing(), c.shown);
    ASSERT_TRUE(StepUntil([&] { return !sdk::AdNetwork::Showing(); }, 3));
    StepSeconds(1.5f);  // the next interstitial loads
    EXPECT_EQ(Level(), before) << "restart keeps the level";
  }
}

TEST_F(LevelFlowTest, RestartAndRetryReplayTheLevelWithAFreshAllowance) {
  // Level 25 is far below 100, so no interstitial comes between the click and the new level.
  UseConfig(R"({"show_inter_at_level": "100"})");
  BootAt(25);
  for (const char* button : {"RestartButton", "TryAgainButton"}) {
    SCOPED_TRACE(button);
    Click("UndoButton");
    EXPECT_EQ(TextOf("UndoLabel"), "x2");
    // The flag is static and stays set after the first round, so it is cleared to show that this
    // round's button sets it too.
    GameManager::isReplay = false;
    // The retry button belongs to the fail popup, so the level is lost first. The allowance goes
    // from x3 to x2 with the undo and is back at x3 after either button.
    if (std::string(button) == "TryAgainButton") hud().Lose();
    audio().Clear();
    Click(button);
    EXPECT_EQ(audio().Count(engine::AudioCall::Kind::PlayOneShot, "button_click"), 1);
    EXPECT_TRUE(GameManager::isReplay);
    EXPECT_EQ(TextOf("UndoLabel"), "x3");
    EXPECT_FALSE(Shown("FailPopup"));
    Step();
    EXPECT_EQ(SceneName(), "Level25");
    EXPECT_EQ(Level(), 25);
  }
}

TEST_F(LevelFlowTest, SkipIsPaidWithARewardedAd) {
  BootAt(4);
  Click("SkipButton");
  ASSERT_TRUE(StepUntil([&] { return RewardedShowing(); }, 2));
  EXPECT_FALSE(hud().Pause.IsHeld()) << "the skip flow does not pause";
  ASSERT_TRUE(WaitForScene("Level5", 5));
  EXPECT_EQ(Level(), 5);

  PlayerDataService::Instance()->enableRewardAds = false;
  Click("SkipButton");
  EXPECT_FALSE(sdk::AdNetwork::Showing());
  ASSERT_TRUE(WaitForScene("Level6", 0.1f));
}

// A skip is the player's once its ad has run to its end: as a win, it is kept
// before the ad is closed (a game swiped away on "Reward earned" has it), and
// the close then moves on once.
TEST_F(LevelFlowTest, ASkipIsKeptOnceItsAdHasRunOutBeforeTheAdIsClosed) {
  BootAt(4);
  sdk::AdNetwork::SetAutoClose(false);  // as in the window: the ad waits for its close
  Click("SkipButton");
  ASSERT_TRUE(StepUntil(
      [&] {
        auto ad = sdk::AdNetwork::Showing();
        return ad && ad->timeRanOut;
      },
      30));
  Step();
  EXPECT_NE(store().GetString("P_PLAYER_DATA").find("\"currentLevel\":5,"), std::string::npos);
  EXPECT_EQ(SceneName(), "Level4") << "the ad still shows";
  sdk::AdNetwork::CloseShowingAd();
  ASSERT_TRUE(WaitForScene("Level5", 5));
  EXPECT_EQ(Level(), 5);
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 5");
}

// SKIP tapped between the last drop of a win and its popup: the win is kept
// and NEXT is coming, so no rewarded ad is shown for nothing.
TEST_F(LevelFlowTest, ASkipTappedOnceTheLevelIsWonShowsNoAd) {
  std::ifstream file(std::string(GAPFILL_ASSETS_DIR) + "/scenes/Level2.json");
  engine().RegisterSceneText("Level2", std::string(std::istreambuf_iterator<char>(file), {}));
  BootAt(2);
  GameManager* gm = nullptr;
  ASSERT_TRUE(
      StepUntil([&] { return (gm = engine().FindObjectOfType<GameManager>()) && gm->GameStart(); }, 20));
  StepSeconds(0.4f);
  for (const LevelDrop& drop : LevelSolver::Solve(*gm).drops) Place(*gm, drop);
  ASSERT_EQ(gm->Phase(), LevelPhase::Won);
  Click("SkipButton");
  Step(5);
  EXPECT_FALSE(sdk::AdNetwork::Showing());
  EXPECT_FALSE(hud().Pause.IsHeld());
  ASSERT_TRUE(StepUntil([&] { return Shown("WinPopup"); }, 10));
  EXPECT_EQ(Level(), 3);
}

TEST_F(LevelFlowTest, SkipWhoseAdFailsStaysOnTheLevel) {
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"rewarded": {"fillRate": 0}}})");
  BootAt(4);
  Click("SkipButton");
  // The skip flow does not pause, so there is no state to wait for when its ad fails. The test
  // steps a fixed time and checks that nothing has moved.
  StepSeconds(20);
  EXPECT_EQ(Level(), 4);
  EXPECT_EQ(SceneName(), "Level4");
}

TEST_F(LevelFlowTest, LevelsBeyondFiftyShowTheirNumberAndPlayTheMappedScene) {
  UseConfig(R"({"show_inter_at_level": "100"})");
  BootAt(57);
  hud().Win();
  Click("NextButton");
  Step();
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 58");
  ASSERT_TRUE(store().HasKey("r_level_58"));
  // The scene number is read from the store and not written in the test, so the check holds
  // whichever scene was chosen for level 58.
  EXPECT_EQ(SceneName(), "Level" + std::to_string(store().GetInt("r_level_58")));
}

TEST_F(LevelFlowTest, LostConnectionPausesAndTheReturnResumes) {
  Boot();
  StepSeconds(1.1f);
  EXPECT_FALSE(hud().Pause.IsHeld());
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  StepSeconds(1.05f);
  EXPECT_TRUE(hud().Pause.IsHeld());
  EXPECT_TRUE(Shown("NoInternetPopup"));
  EXPECT_EQ(engine::FadeGroup::EffectiveAlpha(Find("NoInternetPopupDim")), 1.0f) << "seen, not only active";
  hud().LoadCurrentLevel();  // a level entered meanwhile is held too
  Step(2);
  EXPECT_TRUE(hud().Pause.IsHeld());
  StepSeconds(1.05f);
  EXPECT_TRUE(hud().Pause.IsHeld());
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  StepSeconds(1.05f);
  EXPECT_FALSE(hud().Pause.IsHeld());
  EXPECT_FALSE(Shown("NoInternetPopup"));
}

// The no-internet popup says what to do and its RETRY button looks at once: a
// retry still offline says so, one with the network back goes on at once,
// not a second later.
TEST_F(LevelFlowTest, TheNoInternetPopupsRetryLooksAtOnce) {
  Boot();
  StepSeconds(1.1f);
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  StepSeconds(1.05f);
  ASSERT_TRUE(Shown("NoInternetPopup"));
  EXPECT_EQ(TextOf("NoInternetBody"), UIManager::kNoInternetHelp);
  Click("RetryButton");
  EXPECT_TRUE(Shown("NoInternetPopup"));
  EXPECT_EQ(TextOf("NoInternetBody"), UIManager::kStillNoInternet);
  StepSeconds(0.5f);
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Click("RetryButton");
  EXPECT_FALSE(Shown("NoInternetPopup"));
  EXPECT_FALSE(hud().Pause.IsHeld());
  EXPECT_EQ(TextOf("NoInternetBody"), UIManager::kNoInternetHelp) << "ready for the next time";
}

TEST_F(LevelFlowTest, ConnectionCheckIsOffWhenTheRemoteSwitchSaysSo) {
  UseConfig(R"({"internet_connection": "false"})");
  Boot();
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  StepSeconds(2.1f);
  EXPECT_FALSE(hud().Pause.IsHeld());
  EXPECT_FALSE(Shown("NoInternetPopup"));
}

TEST_F(LevelFlowTest, CheatLevelJumpTakesAWholeNumber) {
  Boot();
  // The panel has to close after the click whatever was typed, so the helper checks that for the
  // rejected texts too.
  auto jump = [&](const char* typed) {
    hud().ShowCheat();
    Object("LevelField")->GetComponent<engine::InputField>()->SetText(typed);
    Click("GoButton");
    Step();
    EXPECT_FALSE(Shown("CheatPanel"));
  };
  jump("12");
  EXPECT_EQ(SceneName(), "Level12");
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 12");
  // Text that is not a number, or none at all, leaves the player on level 12.
  jump("abc");
  jump("");
  EXPECT_EQ(Level(), 12);
  EXPECT_EQ(SceneName(), "Level12");
  // A whole number below 1 is not rejected like plain text: it is raised to level 1, logged, and
  // saved, as the restart below shows.
  jump("-4");
  EXPECT_TRUE(logs.Contains("Goto: level -4 does not exist, entering level 1"));
  EXPECT_EQ(SceneName(), "Level1");
  EXPECT_EQ(Level(), 1);
  Restart();
  EXPECT_EQ(Level(), 1);
}

}  // namespace
}  // namespace gapfill::test
