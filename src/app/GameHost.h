// Brings the whole game up for one run: registers every component type, opens
// the data folder's store and event record, applies the command line's
// settings, and runs the engine headless or in a window.
#pragma once
#include "app/LaunchOptions.h"

class GameHost {
 public:
  explicit GameHost(LaunchOptions options) : options_(std::move(options)) {}
  // The process exit code: 0 on a normal end, 1 when the run failed.
  int Run();
  // Every component type of every layer, for scene files and copies.
  static void RegisterAllComponents();

 private:
  int RunHeadless();
  LaunchOptions options_;
};
