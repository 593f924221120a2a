// The configuration text cached in the store (the store file is the player's
// to edit), read into the game's configuration record.
#include "analytics/FirebaseConfig.h"
#include "analytics/FirebaseManager.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)FirebaseManager::ParseConfig<FirebaseConfig>(fuzz::Text(data, size));
  return 0;
}
