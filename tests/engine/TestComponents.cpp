// The engine's tests use only the engine's own components.
#include "support/HeadlessFixture.h"

namespace gapfill::test {
void RegisterTestComponents() {}
}  // namespace gapfill::test
