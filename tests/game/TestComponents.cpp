// Levels are played with the art's sprite sizes, as in the game.
#include "ads/AdsComponents.h"
#include "analytics/AnalyticsComponents.h"
#include "content/RegisterGameArt.h"
#include "game/GameComponents.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
void RegisterTestComponents() {
  content::RegisterGameArt();
  RegisterAdsComponents();
  RegisterAnalyticsComponents();
  RegisterGameComponents();
}
}  // namespace gapfill::test
