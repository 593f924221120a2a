// A headless run's input script (--script).
#include "engine/runtime/InputScript.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)engine::InputScript::Parse(fuzz::Text(data, size), "fuzz.script");
  } catch (const engine::ScriptError&) {
    // the promised refusal
  }
  return 0;
}
