#include "app/GameHost.h"
#include "app/LayerWiring.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
// The app's tests play with the app's links between the layers, in the test's run.
void RegisterTestComponents() {
  GameHost::RegisterAllComponents();
  ConnectLayers();
}
}  // namespace gapfill::test
