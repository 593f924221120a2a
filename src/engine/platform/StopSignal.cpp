#include "engine/platform/StopSignal.h"

#include <signal.h>

#include <atomic>

namespace engine {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void OnSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void StopSignal::Install() {
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks; the handler is then the default again, so a
  // second one ends a run that does not stop.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // The terminal the game was started from closed: as a quit, so what the
  // run keeps at its end (the store's last writes, the window's place) is kept.
  sigaction(SIGHUP, &action, nullptr);
}

int StopSignal::Received() { return received.load(std::memory_order_relaxed); }

void StopSignal::Clear() { received.store(0, std::memory_order_relaxed); }

}  // namespace engine
