// Install conversion data from the attribution service (--conversion-data).
#include "analytics/AppFlyerController2.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)AppFlyerController2::ConversionParameters(fuzz::Text(data, size));
  return 0;
}
