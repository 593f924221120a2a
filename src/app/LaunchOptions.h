// What the command line asks of a game run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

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
  std::string configUrl;
  std::string analyticsUrl;
  std::string analyticsFormat;  // json or jsoneachrow; empty: as the address asks
  std::string conversionDataPath;
  std::string adNetworkPath;
};
