// A page's tab closed while the game is in sight: the page and the uploader's
// thread go with it, before the next post. So as the page goes (pagehide,
// web/shell.js) what waits goes as one post the browser makes after the page
// is gone (a fetch kept alive: at most 64 KB of them in flight). No answer
// comes back to anyone: nothing is marked sent by it, the next visit sends
// those events again, and the collector's key (installation, sequence)
// counts them once.
#include <emscripten.h>

#include <string>

#include "sdk/EventUploader.h"
#include "sdk/Services.h"

namespace {

constexpr size_t kKeptAliveBytes = 60 << 10;  // within the browser's 64 KB, headers beside

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gapfill_page_leaving() {
  sdk::Services& services = sdk::Services::Current();
  sdk::EventUploader* uploader = services.uploader();
  if (!uploader) return;
  services.CoverRecorded();  // the numbers it carries are given out first
  const std::string body = uploader->BodyOfWhatWaits(kKeptAliveBytes);
  if (body.empty()) return;
  const std::string& url = services.settings().analyticsUrl;
  const std::string type = uploader->ContentType();
  MAIN_THREAD_EM_ASM(
      {
        try {
          fetch(UTF8ToString($0), {
            method : 'POST',
            body : UTF8ToString($1),
            headers : {'Content-Type' : UTF8ToString($2)},
            keepalive : true,
            credentials : 'same-origin',
          })
              .catch(function(){});
        } catch (e) {
          // Refused at once (over the browser's bound): the next visit sends it.
        }
      },
      url.c_str(), body.c_str(), type.c_str());
}
