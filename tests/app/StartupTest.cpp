#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "app/GameServices.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "sdk/RemoteConfig.h"
#include "sdk/ServicesSettings.h"
#include "support/StartupFixture.h"

namespace gapfill::test {
namespace {

class StartupTest : public StartupFixture {
 protected:
  float Fill() { return Object("LoadingBar")->GetComponent<engine::Image>()->fillAmount; }
  // Real time at which the first level scene came in.
  double TimeOfFirstLevel(float seconds) {
    EXPECT_TRUE(StepUntil([&] { return SceneName() == "Level1"; }, seconds));
    return engine::Time::realtimeAsDouble();
  }
  void ExpectAQuickStart(const sdk::ServicesSettings& settings) {
    StartServices(settings);
    Open();
    ASSERT_TRUE(WaitUntil([] { return GameServices::Ready.get(); }, 20));
    EXPECT_LT(engine::Time::realtimeAsDouble(), 1.0);
    EXPECT_EQ(GameServices::Instance()->FirebaseRemoteConfig()->show_inter_at_level, 2) << "the defaults";
    const double ready = engine::Time::realtimeAsDouble();
    EXPECT_NEAR(TimeOfFirstLevel(1), ready, 0.05);
  }
};

// The loading screen stands for the services' start, not for a set time: the
// level comes in as soon as they are ready.
TEST_F(StartupTest, QuickServicesFillTheBarThenEnterTheLevelAtOnceAndTheHud) {
  ServeConfig(R"({"show_inter_at_level": "7"})");
  Open();
  Step();
  EXPECT_FLOAT_EQ(Fill(), 0.8f) << "the bar stands at its cap from the first frame";
  EXPECT_FALSE(Shown("TopBar"));
  // Quick services: the answer is in before the next frame, however loaded
  // the machine (the frames here outrun the wall clock).
  // (The fetch starts as the services come up.)
  ASSERT_TRUE(StepUntil([] { return FirebaseManager::instance()->IsInitialized(); }, 1));
  ASSERT_TRUE(sdk::RemoteConfig::DefaultInstance().WaitForFetch(std::chrono::seconds(20)));
  ASSERT_TRUE(StepUntil([] { return GameServices::Ready.get(); }, 3));
  EXPECT_LT(engine::Time::realtimeAsDouble(), 2.5);
  EXPECT_TRUE(Kestro::KestroAnalyticTracker::FirebaseReady);
  ASSERT_NE(GameServices::Instance()->FirebaseRemoteConfig(), nullptr);
  EXPECT_EQ(GameServices::Instance()->FirebaseRemoteConfig()->show_inter_at_level, 7) << "the fetched value";

  const double ready = engine::Time::realtimeAsDouble();
  const double entered = TimeOfFirstLevel(5);
  EXPECT_NEAR(entered, ready, 0.05) << "no padding after the services are ready";
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_FALSE(Shown("LoadingScreen"));
  EXPECT_FALSE(Shown("TopBar")) << "the HUD comes on one frame after the level";
  Step();
  EXPECT_TRUE(Shown("TopBar"));
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 1");
  EXPECT_EQ(TextOf("UndoLabel"), "x2");
}

TEST_F(StartupTest, HeadlessTheStartWaitsInRealTimeForAnAnswerThatTakesItsTime) {
  // The server answers once the game has stood still for a while waiting for
  // it: frames going on in game time would have counted past the 5 s wait.
  // Tied to the game, not to a wall-clock sleep, the answer comes early in
  // the budget however loaded the machine.
  std::atomic<int> frames{0};
  LocalHttpServer slow;
  slow.server().Get("/config", [&frames](const httplib::Request&, httplib::Response& res) {
    using Clock = std::chrono::steady_clock;
    int seen = frames;
    auto still = Clock::now();
    const auto giveUp = still + std::chrono::seconds(4);
    while (Clock::now() < giveUp && Clock::now() - still < std::chrono::milliseconds(300)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (frames != seen) {
        seen = frames;
        still = Clock::now();
      }
    }
    res.set_content(R"({"show_inter_at_level": "9"})", "application/json");
  });
  ASSERT_TRUE(slow.Start());
  sdk::ServicesSettings settings;
  settings.configUrl = slow.Url("/config");
  StartServices(settings);
  engine::Application::headless = true;
  Open();
  const bool ready = StepUntil(
      [&frames] {
        ++frames;
        return GameServices::Ready.get();
      },
      10);
  ASSERT_TRUE(ready);
  EXPECT_LT(engine::Time::realtimeAsDouble(), 1)
      << "a frame or two of game time, whatever the wall clock did";
  EXPECT_EQ(GameServices::Instance()->FirebaseRemoteConfig()->show_inter_at_level, 9) << "the fetched value";
}

TEST_F(StartupTest, ServicesThatNeverStartAreGivenUpAfterTenSecondsAndTheLevelFollowsAtOnce) {
  sdk::ServicesSettings settings;
  settings.dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  StartServices(settings);
  Open();
  StepSeconds(9.5f);
  EXPECT_FALSE(logs.Contains(
      "GameServices: the analytics service did not start within 10 seconds, going on without it"));
  // No fetch runs, so there is nothing more to wait for; the level then comes at once.
  ASSERT_TRUE(StepUntil([] { return GameServices::Ready.get(); }, 1));
  const double ready = engine::Time::realtimeAsDouble();
  EXPECT_NEAR(ready, 10.0, 0.1);
  EXPECT_TRUE(logs.Contains(
      "GameServices: the analytics service did not start within 10 seconds, going on without it"));
  EXPECT_FALSE(Kestro::KestroAnalyticTracker::FirebaseReady);
  EXPECT_NEAR(TimeOfFirstLevel(1), ready, 0.05);
  EXPECT_EQ(GameServices::Instance()->FirebaseRemoteConfig()->show_inter_at_level, 2)
      << "the packaged defaults";
}

// A fetch that fails at once (no address set, as on every start without
// --config-url; a refusing server) ends the wait: it used to stand 5 s.
TEST_F(StartupTest, AFetchWithNoAddressEndsTheRemoteWaitAtOnce) { ExpectAQuickStart({}); }

TEST_F(StartupTest, AFetchRefusedEndsTheRemoteWaitAtOnce) {
  sdk::ServicesSettings settings;
  settings.configUrl = "http://127.0.0.1:9/config";  // the discard port: nobody listens
  ExpectAQuickStart(settings);
}

TEST_F(StartupTest, WithoutNetworkTheRemoteWaitEndsAtOnce) {
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  Open();
  ASSERT_TRUE(StepUntil([] { return GameServices::Ready.get(); }, 3));
  EXPECT_LT(engine::Time::realtimeAsDouble(), 1.0);
}

// A developer's --scene LevelN: the level comes in at once, before the
// services are ready, and the connection check starts once they are.
TEST_F(StartupTest, ALevelSceneOpenedOnItsOwnEntersThatLevelAtOnceWithoutSavingIt) {
  ServeConfig(R"({"show_inter_at_level": "7"})");
  PlayerDataService::Instance()->SetLevel(4);
  GameManager::testLevel = 12;  // what a level scene started without the HUD leaves behind
  Open();
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Level12"; }, 0.1f));
  EXPECT_FALSE(GameServices::Ready);
  Step(2);
  EXPECT_TRUE(Shown("TopBar"));
  ASSERT_TRUE(sdk::RemoteConfig::DefaultInstance().WaitForFetch(std::chrono::seconds(20)));
  ASSERT_TRUE(StepUntil([] { return GameServices::Ready.get(); }, 3));
  EXPECT_EQ(SceneName(), "Level12");
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 12");
  EXPECT_EQ(GameManager::testLevel, -1);
  Restart();
  EXPECT_EQ(PlayerDataService::Instance()->currentLevel, 4);
}

// A player far ahead who opens an earlier level on its own (--scene 7) keeps
// their level through everything that saves the record: a switch of the
// settings, the level's win, NEXT (on to level 8, still below the record).
TEST_F(StartupTest, ALevelOpenedOnItsOwnBelowThePlayersNeverLowersTheirs) {
  PlayerDataService::Instance()->SetLevel(20);
  GameManager::testLevel = 7;
  Open();
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Level7"; }, 0.1f));
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 7");
  auto stored = [&] { return store().GetString("P_PLAYER_DATA"); };
  PlayerDataService::Instance()->enableSound = false;
  PlayerDataService::Instance()->Save();  // as the settings popup saves a switch
  EXPECT_NE(stored().find("\"currentLevel\":20,"), std::string::npos) << stored();
  auto& hud = *UIManager::Instance();
  hud.KeepWin();
  hud.Win();
  EXPECT_NE(stored().find("\"currentLevel\":20,"), std::string::npos) << stored();
  Click("NextButton");
  ASSERT_TRUE(StepUntil([&] { return SceneName() == "Level8"; }, 1));
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 8");
  EXPECT_EQ(PlayerDataService::Instance()->currentLevel, 20);
}

}  // namespace
}  // namespace gapfill::test
