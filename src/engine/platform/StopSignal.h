// SIGINT, SIGTERM and SIGHUP ask a run to stop: the frame loop ends after the frame in
// hand and the run closes as at a normal end, so the store is flushed and the
// events synced. A second signal ends the process at once, as by default.
#pragma once

namespace engine {

class StopSignal {
 public:
  // Installs the handlers (again after a stop, for the next run).
  static void Install();
  // The signal that asked to stop, or 0.
  static int Received();
  // Forgets a signal received (tests, or a host that runs again).
  static void Clear();
};

}  // namespace engine
