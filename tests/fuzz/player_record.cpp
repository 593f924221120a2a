// The player record as the store holds it (a text entry any tool can edit).
#include "app/PlayerDataService.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto record = PlayerDataService::FromJson(fuzz::Text(data, size))) (void)record->ToJson();
  return 0;
}
