/*
 * Gives the tests one function that registers the ads components.
 */
#include "ads/AdsComponents.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
void RegisterTestComponents() { RegisterAdsComponents(); }
}  // namespace gapfill::test
