// What the page asks of the key-value store, on the page's thread: the text
// kept under a key (for the browser tests), a flush before another tab takes
// over the saves, and what became of the folder's last copy to the browser's
// storage (the page copies it; the store tells the player when it fails).
#include <emscripten.h>

#include <string>

#include "engine/storage/KeyValueStore.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gapfill_store_text(const char* key) {
  static std::string text;
  text = engine::KeyValueStore::Current().GetString(key);
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void gapfill_store_flush() { engine::KeyValueStore::Current().Flush(); }

// `block` is an engine::SaveBlock: None once a copy was written again.
EMSCRIPTEN_KEEPALIVE void gapfill_data_folder_copied(int block) {
  engine::KeyValueStore::Current().SetCopyBlock(static_cast<engine::SaveBlock>(block));
}

}  // extern "C"
