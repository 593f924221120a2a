/*
 * Checks how the ads manager shows, retries and reports banners and native ads. Each test gives
 * the simulated network its settings first, then starts a manager, steps engine time and looks at
 * the log, the manager's fields and the payments collected by the handler. Native tests need a
 * manager with a panel to fill, while the banner tests use the plain one. Time matters throughout:
 * waits are chosen to fall just before or just after a load, a retry or a refresh is due.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/BannerView.h"
#include "sdk/NativeAd.h"

namespace gapfill::test {
namespace {

// The native tests start their manager here instead of with StartManager, because the texts and
// images they read have to exist as components.
class BannerNativeTest : public AdsFixture {
 protected:
  // A manager with a native panel holding the five components it fills.
  AdsMAXHelper* StartWithPanel() {
    auto* panel = engine().CreateGameObject("MREC");
    auto child = [&](const char* name) { return engine().CreateGameObject(name, panel->transform()); };
    auto* go = engine().CreateGameObject("Ads");
    AdsMAXHelper* m = go->AddComponent<AdsMAXHelper>();
    m->adNatovePannel = panel;
    m->adIcon = child("Icon")->AddComponent<engine::Image>();
    m->adChoices = child("Choices")->AddComponent<engine::Image>();
    m->adHeadline = child("Headline")->AddComponent<engine::Text>();
    m->adCallToAction = child("Cta")->AddComponent<engine::Text>();
    m->adAdvertiser = child("Advertiser")->AddComponent<engine::Text>();
    // Init comes last, so the manager starts with its panel and all five components already
    // assigned.
    m->Init(&handler);
    return m;
  }
};

TEST_F(BannerNativeTest, BannerVisibilityChangesOnlyWhenTheRequestDiffers) {
  UseSettings(R"({"initLatency": 0.5, "formats": {"banner": {"loadLatency": 0.2}}})");
  AdsMAXHelper* m = StartManager();
  m->ToggleBannerVisibility(false);  // first call, same as the initial state: nothing at all
  EXPECT_FALSE(logs.Contains("ToggleBannerVisibilityFalse  --  False"));
  m->ToggleBannerVisibility(true);  // before the view exists: logged and remembered
  EXPECT_EQ(logs.Count("ToggleBannerVisibilityTrue  --  False"), 1);
  EXPECT_TRUE(m->isBannerShowing);
  m->ToggleBannerVisibility(true);
  EXPECT_EQ(logs.Count("ToggleBannerVisibilityTrue  --  False"), 1);

  StepSeconds(1);
  EXPECT_TRUE(logs.Contains("Banner ad loaded"));
  // The request made before the view existed takes effect once the banner is there, without a
  // second call.
  EXPECT_EQ(sdk::BannerView::VisibleBanners().size(), 1u);
  m->ToggleBannerVisibility(false);
  EXPECT_TRUE(logs.Contains("ToggleBannerVisibilityFalse  --  True"));
  EXPECT_TRUE(sdk::BannerView::VisibleBanners().empty());
  m->ToggleBannerVisibility(true);
  EXPECT_EQ(sdk::BannerView::VisibleBanners().size(), 1u);
  EXPECT_EQ(m->bannerView->position(), sdk::AdPosition::Bottom);
  EXPECT_EQ(m->bannerView->size().width, 360);
}

TEST_F(BannerNativeTest, FailedBannerIsRebuiltEverySecond) {
  UseSettings(R"({"initLatency": 0, "formats": {"banner": {"loadLatency": 0, "failFirstLoads": 3,
                  "failureCode": 2}}})");
  AdsMAXHelper* m = StartManager();
  // The network fails the first three loads, so the failures come about a second apart and the
  // fourth load succeeds. The exact count of three also shows that the retries stop after that
  // success.
  std::vector<double> at = TimesOfLine("Banner ad failed to load with error code: 2", 4);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[1] - at[0], 1.0, 0.05);
  EXPECT_NEAR(at[2] - at[1], 1.0, 0.05);
  // Leaves room for one more retry interval, so the successful load and its payment have arrived
  // before they are checked.
  StepSeconds(1.1f);
  EXPECT_TRUE(m->bannerView->IsLoaded());
  ASSERT_FALSE(handler.paid.empty());
  EXPECT_EQ(handler.paid.back().type, AdType::banner);
  EXPECT_TRUE(logs.Contains("Banner revenue paid"));
}

TEST_F(BannerNativeTest, NativeAdFillsThePanelAtTheNextFrameAndCountsItsImpression) {
  UseSettings(R"({"initLatency": 0, "formats": {"native": {"loadLatency": 0.5, "headline": "Block Party",
                  "callToAction": "Play", "advertiser": "Gapfill", "revenueMicros": 2500,
                  "adapterClassName": "Mediation.NativeAdapter"}}})");
  AdsMAXHelper* m = StartWithPanel();
  // The first request goes out a second after start-up and arrives half a second later.
  ASSERT_TRUE(StepUntil([&] { return m->nativeAdLoaded; }, 2));
  // One second of delay before the request plus 0.5 seconds of load latency gives 1.5 as the
  // earliest possible time.
  EXPECT_GE(Now(), 1.5);
  EXPECT_TRUE(logs.Contains("HandleNativeAdLoaded"));
  // The load event only raises nativeAdLoaded. The panel is filled in a later frame, so at this
  // moment the content is not ready and the headline is still empty.
  EXPECT_FALSE(m->nativeAdContentReady());
  EXPECT_EQ(m->adHeadline->text, "");
  Step();
  EXPECT_TRUE(m->nativeAdContentReady());
  // The flag is lowered once the content is taken over, so it marks an ad waiting to be put on the
  // panel, not one on display.
  EXPECT_FALSE(m->nativeAdLoaded);
  EXPECT_EQ(m->adHeadline->text, "Block Party");
  EXPECT_EQ(m->adCallToAction->text, "Play");
  EXPECT_EQ(m->adAdvertiser->text, "Gapfill");
  EXPECT_EQ(m->adIcon->sprite, m->nativeAd->GetIconTexture());
  EXPECT_EQ(m->adChoices->sprite, m->nativeAd->GetAdChoicesLogoTexture());
  // The registered objects keep a fixed order with the icon first and the advertiser last, which
  // the checks by index rely on.
  auto registered = m->nativeAd->RegisteredObjects();
  ASSERT_EQ(registered.size(), 5u);
  EXPECT_EQ(registered[0].second, m->adIcon->gameObject());
  EXPECT_EQ(registered[4].second, m->adAdvertiser->gameObject());
  Step(2);
  // The banner runs in this test too and pays on its own, so its payments are removed before the
  // native ones are counted.
  std::erase_if(handler.paid, [](auto& p) { return p.type == AdType::banner; });
  ASSERT_EQ(handler.paid.size(), 1u);
  EXPECT_EQ(handler.paid[0].type, AdType::native_banner);
  EXPECT_EQ(handler.paid[0].adapter, "Mediation.NativeAdapter");
  // Revenue is set in millionths: 2500 / 1,000,000 = 0.0025.
  EXPECT_DOUBLE_EQ(handler.paid[0].value.Revenue, 0.0025);
  EXPECT_TRUE(logs.Contains("NativeAd revenue paid"));
}

TEST_F(BannerNativeTest, ANativeAdLoadedBehindAHiddenPanelIsPaidWhenThePanelShows) {
  UseSettings(R"({"initLatency": 0, "formats": {"native": {"loadLatency": 0.5}}})");
  AdsMAXHelper* m = StartWithPanel();
  m->adNatovePannel->SetActive(false);
  auto nativePaid = [&] {
    return std::count_if(handler.paid.begin(), handler.paid.end(),
                         [](auto& p) { return p.type == AdType::native_banner; });
  };
  // Long enough for the load at about 1.5 seconds and for the panel to be filled, so a missing
  // payment can only come from the panel being hidden.
  StepSeconds(5);
  ASSERT_TRUE(m->nativeAdContentReady());
  EXPECT_EQ(nativePaid(), 0) << "nobody saw it";
  m->adNatovePannel->SetActive(true);
  Step(2);
  EXPECT_EQ(nativePaid(), 1);
  // Hiding and showing the same ad again must not count a second impression.
  m->adNatovePannel->SetActive(false);
  m->adNatovePannel->SetActive(true);
  Step(2);
  EXPECT_EQ(nativePaid(), 1) << "one impression an ad";
}

// The network loads and pays a banner in one delivery; its revenue names the
// adapter of that load whichever thread delivers it.
class BannerRevenueTest : public AdsFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BannerRevenueTest, NamesTheAdapterOfItsLoad) {
  UseSettings(std::string(R"({"initLatency": 0, "eventThread": ")") + GetParam() +
              R"(", "formats": {"banner": {"loadLatency": 0.2, "adapterClassName": "Mediation.BannerAdapter"}}})");
  StartManager();
  auto banner = [](auto& p) { return p.type == AdType::banner; };
  // The assertion makes sure at least one banner payment exists. Without it the loop below could
  // pass with nothing to check.
  ASSERT_TRUE(StepUntil([&] { return std::any_of(handler.paid.begin(), handler.paid.end(), banner); }, 3));
  for (auto& p : handler.paid) {
    if (banner(p)) {
      EXPECT_EQ(p.adapter, "Mediation.BannerAdapter");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BannerRevenueTest, ::testing::Values("main", "background"));

TEST_F(BannerNativeTest, ShowingThePanelSchedulesAFreshAdThatReplacesTheOld) {
  UseSettings(R"({"initLatency": 0, "formats": {"native": {"loadLatency": 0.5}}})");
  AdsMAXHelper* m = StartWithPanel();
  StepSeconds(2);
  ASSERT_TRUE(m->nativeAdContentReady());
  // The shared pointer keeps the first ad alive after the manager has replaced it, so its
  // destroyed state can still be read.
  std::shared_ptr<sdk::NativeAd> first = m->nativeAd;
  m->ToggleBannerVisibility(false);
  m->ToggleMRecVisibility(true);
  m->ToggleMRecVisibility(true);  // twice within the delay: two requests
  EXPECT_TRUE(m->adNatovePannel->activeSelf());
  // The two waits enclose the refresh: after 29 seconds the old ad is still in place, and after 31
  // it has been replaced.
  StepSeconds(29);
  EXPECT_EQ(m->nativeAd, first);
  StepSeconds(2);
  EXPECT_NE(m->nativeAd, first);
  EXPECT_TRUE(first->destroyed());
  // One load from start-up and one for each of the two calls that showed the panel.
  EXPECT_EQ(logs.Count("HandleNativeAdLoaded"), 3);
  m->ToggleMRecVisibility(false);
  EXPECT_FALSE(m->adNatovePannel->activeSelf());

  // Every later load fails: the content stays, retried a second apart.
  UseSettings(R"({"formats": {"native": {"loadLatency": 0, "fillRate": 0, "failureCode": 9,
                  "failureMessage": "none"}}})");
  m->InitializeNativeAds();
  // With no latency and a one second retry, 2.5 seconds leave room for failures at about 0, 1 and
  // 2 seconds. Two are enough to measure the gap.
  std::vector<double> at = TimesOfLine("HandleNativeAdFailedToLoad 9 -- none", 2.5f);
  ASSERT_GE(at.size(), 2u);
  EXPECT_NEAR(at[1] - at[0], 1.0, 0.05);
  EXPECT_TRUE(m->nativeAdContentReady());
}

}  // namespace
}  // namespace gapfill::test
