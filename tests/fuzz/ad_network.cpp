// The ad network settings file (--ad-network).
#include "sdk/AdNetworkSettings.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)sdk::AdNetworkSettings::Parse(fuzz::Text(data, size), "fuzz.json");
  } catch (const sdk::AdNetworkSettingsError&) {
    // the promised refusal
  }
  return 0;
}
