// `gapfill autoplay`: the whole game headless, played by AutoPlayer over a
// range of levels.
#pragma once
#include <iosfwd>
#include <string>

#include "app/AutoPlayer.h"
#include "app/LaunchOptions.h"

struct AutoplayArgs {
  std::string levels = "1-50";  // A-B, or one level
  std::string policy = "solve";
  std::string drop = "settled";  // settled or quick
  int giveUp = 0;                // quit after this many attempts lost in a row (0: never)
  LaunchOptions launch;          // seed, data folder, network
};

// The run's exit code: 0 when the range was played (with the solve policy:
// and every level won), 1 when it was not, 2 for bad arguments.
int RunAutoplayCommand(AutoplayArgs args, std::ostream& out, std::ostream& err);
