// What the page (and the browser tests) can read of the key-value store: the
// text kept under a key, on the page's thread.
#include <emscripten.h>

#include <string>

#include "engine/storage/KeyValueStore.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* gapfill_store_text(const char* key) {
  static std::string text;
  text = engine::KeyValueStore::Current().GetString(key);
  return text.c_str();
}
