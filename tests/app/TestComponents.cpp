/*
 * Lets tests register the same component types as the game host.
 */
#include "app/GameHost.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
void RegisterTestComponents() { GameHost::RegisterAllComponents(); }
}  // namespace gapfill::test
