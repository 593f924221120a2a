// The services fixture with every process-wide analytics flag back at its
// start value before and after each test.
#pragma once
#include "support/ServicesFixture.h"

namespace gapfill::test {

class AnalyticsFixture : public ServicesFixture {
 protected:
  AnalyticsFixture() { ResetAnalyticsFlags(); }
  ~AnalyticsFixture() override { ResetAnalyticsFlags(); }

 private:
  static void ResetAnalyticsFlags();
};

}  // namespace gapfill::test
