// Where the data folder's files become lasting. On the desktop a write that
// returned is on the disk (the stores sync their files themselves); in a
// browser the folder lives in memory and is copied to the browser's
// IndexedDB by the page, which this asks for after each write that must last.
#pragma once
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

inline void PersistDataFolder() {
#ifdef __EMSCRIPTEN__
  // The copy runs on the page's thread, after the write, whatever thread wrote.
  MAIN_THREAD_ASYNC_EM_ASM({ if (Module.gapfillSync) Module.gapfillSync(); });
#endif
}

}  // namespace engine
