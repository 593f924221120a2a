/*
 * Checks two starter components: TestFireBaseController, which brings analytics up and asks for
 * the installation id, and FacebookController2, which starts the social platform. A test first
 * sets how the services are to answer, then creates the component and steps the engine so that the
 * answers arrive. Results are read from static flags, recorded events and log lines.
 */
#include <gtest/gtest.h>

#include "analytics/FacebookController2.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/TestFireBaseController.h"
#include "engine/core/Time.h"
#include "sdk/Analytics.h"
#include "sdk/Installations.h"
#include "sdk/SocialPlatform.h"
#include "support/ServicesFixture.h"

namespace gapfill::test {
namespace {

class BootstrapsTest : public ServicesFixture {
 protected:
  // The services are started with the wanted answers before the component is created, and the
  // three steps let the dependency check and the id request behind it finish. A test may call this
  // again with other settings.
  TestFireBaseController* StartController(sdk::ServicesSettings s = {}) {
    StartServices(s);
    auto* c = engine().CreateGameObject("Firebase")->AddComponent<TestFireBaseController>();
    Step(3);
    return c;
  }
};

TEST_F(BootstrapsTest, TheSecondStarterMarksAnalyticsReadyAndLearnsTheInstallationId) {
  // Switched off beforehand, so the check below does not simply pass on a flag that was on
  // already.
  sdk::Analytics::SetAnalyticsCollectionEnabled(false);
  TestFireBaseController* c = StartController();
  EXPECT_TRUE(Kestro::KestroAnalyticTracker::FirebaseReady);
  EXPECT_TRUE(sdk::Analytics::IsAnalyticsCollectionEnabled());
  EXPECT_TRUE(logs.Contains("CheckAndFixDependenciesAsync Available"));
  std::string id = sdk::Installations::DefaultInstance().Id();
  EXPECT_EQ(c->FirebaseInstanceId(), id);
  EXPECT_TRUE(logs.Contains("GetIdAsync completed"));
  EXPECT_TRUE(logs.Contains("Installations " + id));
}

TEST_F(BootstrapsTest, FailedAndCanceledIdRequestsAreLoggedAndLeaveNoId) {
  sdk::ServicesSettings s;
  s.installationIdOutcome = sdk::RequestOutcome::Cancel;
  EXPECT_TRUE(StartController(s)->FirebaseInstanceId().empty());
  EXPECT_TRUE(logs.Contains("GetIdAsync canceled."));

  // Cancel and failure end in different log lines, but both leave the id empty.
  s.installationIdOutcome = sdk::RequestOutcome::Fail;
  EXPECT_TRUE(StartController(s)->FirebaseInstanceId().empty());
  EXPECT_TRUE(logs.Contains("GetIdAsync encounted an error."));
  EXPECT_TRUE(logs.Contains("Error code=403: installations: the identifier request was refused"));
  EXPECT_TRUE(logs.Contains("installations: no identifier could be issued"));
}

TEST_F(BootstrapsTest, UnavailableDependenciesLeaveAnalyticsNotReady) {
  sdk::ServicesSettings s;
  s.dependencyStatus = sdk::DependencyStatus::UnavailableUpdating;
  StartController(s);
  EXPECT_FALSE(Kestro::KestroAnalyticTracker::FirebaseReady);
  EXPECT_TRUE(logs.Contains("Could not resolve all Firebase dependencies: UnavailableUpdating"));
}

TEST_F(BootstrapsTest, TheSocialStarterActivatesTheAppAndFreezesTheGameUnderItsScreens) {
  engine().CreateGameObject("Social")->AddComponent<FacebookController2>();
  Step();
  EXPECT_EQ(Names("social", "init").size(), 1u);
  EXPECT_EQ(Names("social", "activate_app").size(), 1u);
  sdk::SocialPlatform::Current().ShowOwnScreen();
  // Time stands still while the platform's own screen is open and runs at normal speed once it
  // closes.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  sdk::SocialPlatform::Current().CloseOwnScreen();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // Created again once the platform is up: activation only.
  engine().CreateGameObject("Social2")->AddComponent<FacebookController2>();
  // No step was taken since the second component was created, so activation happens right at
  // creation when the platform is already up.
  EXPECT_EQ(Names("social", "init").size(), 1u);
  EXPECT_EQ(Names("social", "activate_app").size(), 2u);
}

TEST_F(BootstrapsTest, AFailedSocialStartIsLogged) {
  sdk::ServicesSettings s;
  s.socialInitSucceeds = false;
  StartServices(s);
  engine().CreateGameObject("Social")->AddComponent<FacebookController2>();
  Step();
  EXPECT_TRUE(logs.Contains("Failed to Initialize the Facebook SDK"));
  // A failed start must not be followed by an activation either.
  EXPECT_TRUE(Recorded("social").empty());
}

}  // namespace
}  // namespace gapfill::test
