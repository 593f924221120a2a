// The game's main in a browser page. The page hands over the few settings its
// address may carry (web/shell.js reads and checks them) and the game runs in
// the page's canvas; the command line, its commands (the store and events
// commands, the report, the level tools, the built-in player) and the
// headless runner stay out of the page, which never runs them.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/GameHost.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  LaunchOptions launch;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--verbose") {
      verbose = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::string value = argv[++i];
    if (name == "--data-dir") {
      launch.dataDir = value;
    } else if (name == "--config-url") {
      launch.configUrl = value;
    } else if (name == "--analytics-url") {
      launch.analyticsUrl = value;
    } else if (name == "--network") {
      launch.network = value == "on";
    } else if (name == "--seed") {
      uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (ec == std::errc{} && end == value.data() + value.size()) launch.seed = seed;
    }
  }
  // The console shows what a player should read; ?verbose shows the whole log.
  engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  return GameHost(std::move(launch)).Run();
}
