// The window's run in a browser page: the page's animation frames call the
// frames (the browser paces them to the display), and a tab going out of
// sight pauses the game as a window losing its focus does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <string>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/runtime/InputScript.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/core/Time.h"
#include "engine/runtime/WindowRunner.h"

namespace {

engine::SdlWindow* running = nullptr;
float point[2];

// The page's thread workers load the game beside its start (the game's main
// does not wait for them); a thread started before its worker has loaded
// runs only once the page's thread has taken the worker's word that it has,
// between two of its tasks. So the frames, where the page's thread waits on
// threads (the art's painters, the ad events' thread, the sounds), begin once
// every worker of the pool has loaded: then every thread started so far runs,
// and those started later find a loaded worker at once.
EM_JS(int, ThreadPoolLoaded, (), {
  return PThread.unusedWorkers.every((w) => w.loaded) && PThread.runningWorkers.every((w) => w.loaded);
});

// Whether the player has touched the page (or pressed a key in it) yet, the
// browser's own condition for letting a page's sound start; true where the
// browser keeps no such record.
EM_JS(int, PageActivated, (),
      { return !navigator.userActivation || navigator.userActivation.hasBeenActive; });

const float* InPage(std::optional<engine::Vector2> design) {
  if (!design || !running) return nullptr;
  const engine::Vector2 page = running->DesignToWindow(*design);
  point[0] = page.x;
  point[1] = page.y;
  return point;
}

}  // namespace

// What the page (and the browser tests, which touch the screen as a player
// does) can ask of the running game, on the page's thread: where a script's
// points are in the page's CSS pixels, and the game's clock (the store's
// side is in BrowserStoreText.cpp).
extern "C" {

EMSCRIPTEN_KEEPALIVE const float* gapfill_object_point(const char* name) {
  return InPage(engine::InputScript::ScreenPointOfObject(name));
}

EMSCRIPTEN_KEEPALIVE const float* gapfill_world_point(float x, float y) {
  return InPage(engine::InputScript::ScreenPointOfWorld({x, y}));
}

// Seconds of game time since the start, as a script's waits count them.
EMSCRIPTEN_KEEPALIVE double gapfill_game_time() { return engine::Time::timeAsDouble(); }

}  // extern "C"

namespace engine {

void WindowRunner::RunInBrowser() {
  running = &window_;
  // Hidden tabs get no animation frames, so the pause cannot wait for the
  // next frame's events: it is told at once.
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* runner = static_cast<WindowRunner*>(self);
        const bool visible = !e->hidden;
        runner->SetFocus(visible);
        runner->engine_.SendApplicationFocus(visible);
        return EM_FALSE;
      });
  // The run's objects live in the frames of the calls that led here, and the
  // browser now takes over by throwing out of them without running their
  // destructors. The exception handlers it passes give those frames' stack
  // back, though, and the next call into the game would write over them; so
  // once the throw is over (before the page runs anything else) the stack
  // pointer is put back where it is now, and those frames stay for good.
  EM_ASM({
    const keep = stackSave();
    Promise.resolve().then(() => stackRestore(keep));
  });
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* runner = static_cast<WindowRunner*>(self);
        if (!ThreadPoolLoaded()) return;
        // The first frame is on the page's screen now that its call has returned:
        // the page is told (it leaves what can wait until then).
        if (!runner->first_ && !runner->firstTold_) {
          runner->firstTold_ = true;
          EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
          });
        }
        // What waits for the first frame is the sound, which the browser holds
        // back until the player's first touch: it is made once that has come,
        // and not in a start that has enough to do already.
        if (!runner->first_ && runner->afterFirstFrame_ && PageActivated())
          std::exchange(runner->afterFirstFrame_, nullptr)();
        if (runner->Frame()) return;
        emscripten_cancel_main_loop();
        Log::Info("The run ended (exit code " + std::to_string(runner->Finish()) + ")");
      },
      this, 0, true);
  __builtin_unreachable();
}

}  // namespace engine
