// Where the data folder's files become lasting. On the desktop a write that
// returned is on the disk (the stores sync their files themselves); in a
// browser the folder lives in memory and is copied to the browser's
// IndexedDB by the page, which this asks for after each write that must last,
// and which says when those copies fail (BrowserStore.cpp).
#pragma once
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/storage/KeyValueStore.h"

namespace engine {

inline void PersistDataFolder() {
#ifdef __EMSCRIPTEN__
  // The copy runs on the page's thread, after the write, whatever thread wrote.
  MAIN_THREAD_ASYNC_EM_ASM({ if (Module.gapfillSync) Module.gapfillSync(); });
#endif
}

// Whether the folder's copies last, as the page last found.
inline SaveBlock DataFolderCopyBlock() {
#ifdef __EMSCRIPTEN__
  return static_cast<SaveBlock>(
      MAIN_THREAD_EM_ASM_INT({ return Module.gapfillCopyBlock ? Module.gapfillCopyBlock() : 0; }));
#else
  return SaveBlock::None;
#endif
}

}  // namespace engine
