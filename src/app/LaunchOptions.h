// What the command line asks of a game run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/WindowPlace.h"

struct LaunchOptions {
  bool headless = false;
  double seconds = 30;
  bool secondsGiven = false;  // a window plays until closed unless --seconds was given
  float dt = 1.0f / 60;
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the default data folder
  std::string scene = "Initial";
  std::string scriptPath;
  std::optional<bool> network;  // --network on|off; unset: ask the machine
  std::string screenshotPath;
  // --window WxH: the window's size; none: the size it was left at, or the
  // largest that fits the screen.
  std::optional<engine::WindowPlace> window;
  std::string configUrl;
  std::string analyticsUrl;
  std::string analyticsFormat;  // json or jsoneachrow; empty: as the address asks
  std::string conversionDataPath;
  std::string adNetworkPath;
};
