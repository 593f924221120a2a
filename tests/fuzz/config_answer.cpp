// The remote configuration server's answer, through to the text cached in the
// store and the game's configuration record read from it, as a fetch does.
#include "analytics/FirebaseConfig.h"
#include "analytics/FirebaseManager.h"
#include "sdk/RemoteConfig.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto values = sdk::RemoteConfig::ReadAnswer(fuzz::Text(data, size), why);
  if (!values) return 0;
  const std::string cached = FirebaseManager::ConfigJson({values->begin(), values->end()});
  (void)FirebaseManager::ParseConfig<FirebaseConfig>(cached);
  return 0;
}
