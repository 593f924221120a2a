// Reachability in a browser: what the browser says of its connection (offline,
// a phone's cellular data, anything else counts as a local area network).
// The page's thread keeps the answer current from the browser's online and
// offline events; other threads read it without waiting for the page, which
// may itself be waiting for them.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>

#include "engine/platform/Network.h"

namespace {

std::atomic<int> connection{2};  // 0 offline, 1 cellular, 2 another connection

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gapfill_set_connection(int kind) { connection.store(kind); }

namespace engine {
namespace {

void WatchConnection() {
  EM_ASM({
    const tell = () => {
      const c = navigator.connection;
      _gapfill_set_connection(!navigator.onLine ? 0 : c && c.type === 'cellular' ? 1 : 2);
    };
    window.addEventListener('online', tell);
    window.addEventListener('offline', tell);
    if (navigator.connection && navigator.connection.addEventListener)
      navigator.connection.addEventListener('change', tell);
    tell();
  });
}

class BrowserNetworkBackend : public NetworkBackend {
 public:
  BrowserNetworkBackend() {
    if (emscripten_is_main_browser_thread())
      WatchConnection();
    else
      emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, &WatchConnection);
  }
  NetworkReachability QueryReachability() override {
    switch (connection.load()) {
      case 0:
        return NetworkReachability::NotReachable;
      case 1:
        return NetworkReachability::ReachableViaCarrierDataNetwork;
      default:
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
  }
};

}  // namespace

std::unique_ptr<NetworkBackend> NetworkBackend::Platform() { return std::make_unique<BrowserNetworkBackend>(); }

}  // namespace engine
