#include <gtest/gtest.h>

#include "app/AdOverlay.h"
#include "sdk/AdNetwork.h"
#include "support/AppFixture.h"

namespace gapfill::test {
namespace {

class AdOverlayTest : public AppFixture {
 protected:
  // A press and a release queued as the window or a script queues them;
  // true when the game's input saw the press.
  bool Tap(engine::Vector2 at, engine::Vector2 releaseAt) {
    engine().input().QueuePress(at);
    Step();
    const bool seen = engine().input().held();
    engine().input().QueueRelease(releaseAt);
    Step();
    return seen;
  }
  bool Tap(engine::Vector2 at) { return Tap(at, at); }
};

// Whatever the full-screen format, the game beneath sees no pointer while it
// shows; its close button closes it once the countdown is over (a tap that
// starts or ends off the button does not), and then the game has the pointer again.
TEST_F(AdOverlayTest, AFullScreenAdTakesThePointerUntilItsCloseIsTapped) {
  struct Case {
    const char* name;
    sdk::AdFormat format;
    bool inspector;
  };
  const Case cases[] = {{"interstitial", sdk::AdFormat::Interstitial, false},
                        {"rewarded", sdk::AdFormat::Rewarded, false},
                        {"app open", sdk::AdFormat::AppOpen, false},
                        {"ad inspector", sdk::AdFormat::Interstitial, true}};
  const engine::Vector2 game{540, 960}, close = AdOverlay::kClosePosition;
  sdk::AdNetwork::SetAutoClose(false);  // as in the window: the ad waits for its close
  sdk::AdNetwork::Get().EnsureClock();
  AdOverlay overlay;
  overlay.TakePointerFrom(engine().input());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::ShowingAd ad;
    ad.format = c.format;
    ad.inspector = c.inspector;
    int closed = 0;
    ASSERT_TRUE(sdk::AdNetwork::Get().BeginShow(ad, c.inspector ? 0 : 1, nullptr, [&closed] { ++closed; }));
    EXPECT_FALSE(Tap(game)) << "the game beneath got the press";
    if (!c.inspector) {
      EXPECT_FALSE(Tap(close));
      EXPECT_EQ(closed, 0) << "closed during its countdown";
    }
    StepSeconds(1.1f);
    EXPECT_FALSE(Tap(close, game));
    EXPECT_FALSE(Tap(game, close));
    EXPECT_EQ(closed, 0) << "closed by a tap that slid on or off the button";
    EXPECT_FALSE(Tap(close));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sdk::AdNetwork::Showing());
    EXPECT_TRUE(Tap(game)) << "the game has the pointer again";
  }
}

}  // namespace
}  // namespace gapfill::test
