// In a browser an address opens in a new tab, with no way back to the game's page.
#include <emscripten.h>

#include <cstring>

#include "engine/platform/WebOpener.h"

namespace engine {

bool WebOpener::OpenWithPlatform(const std::string& url) {
  // A tab opened without a way back cannot be told from a blocked one: the
  // browser was asked, which is all a page can do.
  // The page's thread opens it later, from its own copy of the address.
  char* copy = strdup(url.c_str());
  MAIN_THREAD_ASYNC_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); _free($0); }, copy);
  return true;
}

}  // namespace engine
