/*
 * Defines RegisterTestComponents so that these tests have the analytics component types
 * registered.
 */
#include "analytics/AnalyticsComponents.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
void RegisterTestComponents() { RegisterAnalyticsComponents(); }
}  // namespace gapfill::test
