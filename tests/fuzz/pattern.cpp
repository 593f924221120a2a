// The authoring patterns of blocks and hold grids in a level scene.
#include "game/PatternText.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)pattern::Parse(fuzz::Text(data, size));
  return 0;
}
