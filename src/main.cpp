// The gapfill executable: parses the command line and hands over to the layers.
#include <CLI/CLI.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string_view>

#include "app/AutoplayCommand.h"
#include "app/GameHost.h"
#include "app/NumberArgument.h"
#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/storage/EngineAnalytics.h"
#include "engine/storage/EventsCommand.h"
#include "game/LevelAuthoring.h"
#include "engine/storage/PrefsCommand.h"
#include "game/SolveCommand.h"
#include "report/ReportCommand.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/CrashReports.h"
#include "sdk/Haptics.h"
#include "sdk/SocialPlatform.h"

namespace {

std::optional<bool> ParseOnOff(const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

// The command line's numbers, checked before they are converted so that
// "abc" and "-1" get their own messages (app/NumberArgument.h).
CLI::Validator Number(NumberRule rule, std::string description) {
  return CLI::Validator([rule](std::string& text) { return CheckNumber(text, rule); }, std::move(description));
}

// A whole number from `min` to 2^64 - 1, checked on the text: the library
// would wrap -1 round and saturate what is too large without a word.
CLI::Validator WholeNumber(uint64_t min) {
  return CLI::Validator(
      [min](std::string& text) -> std::string {
        auto isDigits = [](std::string_view s) {
          return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        const std::string range =
            "a whole number from " + std::to_string(min) + " to " + std::to_string(UINT64_MAX);
        const bool negative = text.size() > 1 && text[0] == '-' && isDigits(std::string_view(text).substr(1));
        if (!negative && !isDigits(text)) return "'" + text + "' is not " + range;
        uint64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (negative || ec != std::errc{} || value < min) return "'" + text + "' is out of range: " + range;
        return "";
      },
      "UINT");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Pictures and sound buffers are large and are freed in bursts (the art's
  // scratch pictures once uploaded): with a fixed threshold each one is its
  // own mapping, handed back whole when freed, where the default threshold
  // grows after the first frees and leaves them in arenas that keep their
  // pages (12 MB while a level plays). Two arenas are enough for the painters,
  // which allocate little besides their pictures.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
  CLI::App app{"gapfill: drag the blocks into the gap so the character can walk home"};
  app.set_version_flag("--version", "gapfill 0.1");

  LaunchOptions launch;
  std::string network;
  uint64_t seed = 0;
  bool verbose = false;
  app.add_flag("--headless", launch.headless, "Run without a window");
  app.add_flag("--verbose", verbose, "Show every log line here, not only warnings and errors");
  auto* secondsOpt =
      app.add_option("--seconds", launch.seconds, "Seconds of play (headless, or before a screenshot)")
          ->check(Number({.above = 0}, "> 0"));
  app.add_option("--dt", launch.dt, "Fixed frame step in seconds")
      ->check(Number({.atLeast = 0.0001, .atMost = 1}, "0.0001 to 1"));
  auto* seedOpt = app.add_option("--seed", seed, "Seed of every random draw, so a run can be replayed")
                      ->check(WholeNumber(0));
  // Where the saves are is the first thing a player asks: the help says it.
  const std::string dataDefault = engine::DataDir::Default().string();
  app.add_option("--data-dir", launch.dataDir,
                 "Folder of the saves (store, recorded events, log); default " + dataDefault);
  app.add_option("--scene", launch.scene, "Scene to open first");
  app.add_option("--script", launch.scriptPath, "Timed pointer input for a headless run")
      ->check(CLI::ExistingFile);
  app.add_option("--network", network, "Report the network as on or off")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("--screenshot", launch.screenshotPath, "Save a PNG of the window after --seconds");
  app.add_option("--config-url", launch.configUrl, "Remote configuration address");
  app.add_option("--analytics-url", launch.analyticsUrl, "Analytics upload address");
  app.add_option(
         "--analytics-format", launch.analyticsFormat,
         "Uploads as json batches or as ClickHouse's jsoneachrow rows (default: what the address asks "
         "for: rows when its query says FORMAT JSONEachRow, else json)")
      ->check(CLI::IsMember({"json", "jsoneachrow"}));
  app.add_option("--conversion-data", launch.conversionDataPath, "Install conversion data for attribution")
      ->check(CLI::ExistingFile);
  app.add_option("--ad-network", launch.adNetworkPath, "Ad network settings file")->check(CLI::ExistingFile);

  engine::PrefsArgs prefs;
  auto* prefsCmd = app.add_subcommand("prefs", "Read and write the key-value store");
  prefsCmd->add_option("--data-dir", prefs.dataDir, "Folder of the store; default " + dataDefault);
  prefsCmd->add_option("action", prefs.action, "list, get KEY, set KEY VALUE or delete KEY")->required();
  prefsCmd->add_option("operands", prefs.operands, "KEY, or KEY VALUE");
  auto* asInt = prefsCmd->add_flag("--int", prefs.asInt, "set: store VALUE as an integer");
  prefsCmd->add_flag("--float", prefs.asFloat, "set: store VALUE as a float")->excludes(asInt);

  engine::EventsArgs events;
  std::string service;
  auto* eventsCmd = app.add_subcommand("events", "Print the recorded events, one JSON object a line");
  eventsCmd->add_option("--data-dir", events.dataDir, "Folder of the recorded events; default " + dataDefault);
  auto* serviceOpt = eventsCmd->add_option("--service", service, "Only this service's events");

  std::string authorScene;
  auto* authorCmd = app.add_subcommand("author", "Build a level's pieces from its patterns and draw them: the gap, its bombs and ground, the blocks");
  std::string authorPng;
  authorCmd->add_option("scene", authorScene, "Scene name (Level7) or scene file")->required();
  authorCmd->add_option("--png", authorPng, "Also draw the level's picture into this PNG file");

  SolveArgs solve;
  auto* solveCmd =
      app.add_subcommand("solve", "Prove levels winnable and measure how hard they are: a winning sequence, "
                                  "the odds of a random player, the number of solutions");
  solveCmd->add_option("levels", solve.levels,
                       "Level numbers, scene names or scene files (default: every level)");
  solveCmd->add_option("--cap", solve.cap, "Stop counting solutions (winning sets of drops) at this number")
      ->check(Number({.whole = true, .atLeast = 1, .atMost = 1e15}, "1 to 1e15"));
  solveCmd->add_option("--seconds", solve.seconds, "Time limit of one level's analysis")
      ->check(Number({.above = 0}, "> 0"));
  solveCmd->add_option("--curve", solve.curve, "Also write the levels' difficulty curve to this SVG file");

  AutoplayArgs autoplay;
  std::string autoplayNetwork;
  uint64_t autoplaySeed = 0;
  auto* autoplayCmd =
      app.add_subcommand("autoplay", "Play levels headless through the real input, one line an attempt");
  autoplayCmd->add_option("--levels", autoplay.levels, "A-B: the levels to play (default 1-50)");
  autoplayCmd
      ->add_option("--policy", autoplay.policy, "solve: the solver's drops; random: random drops and undos")
      ->check(CLI::IsMember({"solve", "random"}));
  autoplayCmd
      ->add_option("--drop", autoplay.drop,
                   "settled: let go once a block has grown to full size; quick: let go at once, mid-grow")
      ->check(CLI::IsMember({"settled", "quick"}));
  autoplayCmd
      ->add_option("--give-up", autoplay.giveUp,
                   "N: quit the game after N attempts lost in a row, as a player who gives up (default never)")
      ->check(Number({.whole = true, .atLeast = 1, .atMost = 1000000}, "1 to 1000000"));
  auto* autoplaySeedOpt =
      autoplayCmd->add_option("--seed", autoplaySeed, "Seed of every random draw (default 1)")
          ->check(WholeNumber(0));
  autoplayCmd->add_option("--data-dir", autoplay.launch.dataDir,
                          "Folder of the store and events (default: a scratch folder)");
  autoplayCmd->add_option("--network", autoplayNetwork, "Report the network as on or off (default on)")
      ->check(CLI::IsMember({"on", "off"}));
  autoplayCmd->add_flag("--verbose", verbose, "Show the game's log lines too");

  ReportArgs report;
  auto* reportCmd = app.add_subcommand(
      "report",
      "The operator's view of the uploaded events: the per-level funnel, where installs stopped, ad "
      "revenue; a short table, and pictures with --out");
  reportCmd->add_option("--clickhouse", report.clickhouse, "ClickHouse's HTTP address (http://HOST:8123/)");
  reportCmd->add_option("--table", report.table, "The table of the events (default gapfill_events)");
  reportCmd->add_option("--events", report.events,
                        "Instead of a server: data folders, their events.jsonl, or files of uploaded rows");
  reportCmd->add_option(
      "--out", report.out,
      "Write report.txt, funnel.svg, winrate.svg, stops.svg and revenue.svg into this folder");
  reportCmd->add_flag("--sql", report.sql, "Print the report's queries for the table, and stop");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A mistake inside a subcommand is explained by that subcommand's help.
    std::string command = "gapfill";
    for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
    std::cerr << "gapfill: " << e.what() << "\n"
              << "Run '" << command << " --help' for the usage.\n";
    return 2;
  }
  // The full log goes to the data folder's log file; the terminal shows what
  // a player should read.
  engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  if (*prefsCmd) {
    if (prefs.dataDir.empty()) prefs.dataDir = launch.dataDir;
    return engine::RunPrefsCommand(prefs, std::cout, std::cerr);
  }
  if (*eventsCmd) {
    if (events.dataDir.empty()) events.dataDir = launch.dataDir;
    if (*serviceOpt) events.service = service;
    events.knownServices = {engine::EngineAnalytics::kService, sdk::Analytics::kService,
                            sdk::Attribution::kService,     sdk::SocialPlatform::kService,
                            sdk::CrashReports::kService,    ::Haptics::kService};
    return engine::RunEventsCommand(events, std::cout, std::cerr);
  }
  if (*reportCmd) return RunReportCommand(report, std::cout, std::cerr);
  if (*authorCmd) {
    GameHost::RegisterAllComponents();
    return AuthorCommand(authorScene, authorPng, std::cout, std::cerr);
  }
  if (*solveCmd) {
    GameHost::RegisterAllComponents();
    return RunSolveCommand(solve, std::cout, std::cerr);
  }
  if (*autoplayCmd) {
    // Its own lines are the report; the game's log goes to the data folder's
    // log file (--verbose shows it here too).
    engine::Log::SetConsole(verbose);
    if (*autoplaySeedOpt) autoplay.launch.seed = autoplaySeed;
    // The device counts as online unless told otherwise.
    autoplay.launch.network = autoplayNetwork.empty() ? true : *ParseOnOff(autoplayNetwork);
    // The services' options hold for every command that runs the game.
    autoplay.launch.configUrl = launch.configUrl;
    autoplay.launch.analyticsUrl = launch.analyticsUrl;
    autoplay.launch.analyticsFormat = launch.analyticsFormat;
    autoplay.launch.conversionDataPath = launch.conversionDataPath;
    autoplay.launch.adNetworkPath = launch.adNetworkPath;
    return RunAutoplayCommand(std::move(autoplay), std::cout, std::cerr);
  }
  if (*seedOpt) launch.seed = seed;
  launch.secondsGiven = secondsOpt->count() > 0;
  if (!network.empty()) launch.network = ParseOnOff(network);
  return GameHost(std::move(launch)).Run();
}
