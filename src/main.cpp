// The gapfill executable: parses the command line and hands over to the layers.
#include <CLI/CLI.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <iostream>
#include <map>
#include <set>
#include <string_view>

#include "app/AutoplayCommand.h"
#include "app/GameHost.h"
#include "app/NearestName.h"
#include "app/NumberArgument.h"
#include "app/PlayerDataService.h"
#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowPlace.h"
#include "engine/storage/EngineAnalytics.h"
#include "engine/storage/EventsCommand.h"
#include "engine/storage/PrefsCommand.h"
#include "game/LevelAuthoring.h"
#include "game/LevelName.h"
#include "game/SolveCommand.h"
#include "report/ReportCommand.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/CrashReports.h"
#include "sdk/Haptics.h"
#include "sdk/SocialPlatform.h"

namespace {

const char* const kExamples = R"(Examples:
  gapfill                                     open the game's window and play
  gapfill --scene 7                           play level 7 now
  gapfill --screenshot shot.png --seconds 10  save a picture of the window (level 1, after the loading screen)
  gapfill --headless --seconds 10 --scene 7   play level 7 for 10 s without a window
  gapfill autoplay --levels 1-3               the built-in player plays levels 1 to 3
  gapfill solve 7                             can level 7 be won, and how hard is it?
  gapfill author 21 --png level21.png         draw level 21's gap and blocks
  gapfill prefs get P_PLAYER_DATA             the saved progress and settings
  gapfill prefs delete P_PLAYER_DATA          start again from level 1
  gapfill help solve                          the help of one command)";

std::optional<bool> ParseOnOff(const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

// The command line's numbers, checked before they are converted so that
// "abc" and "-1" get their own messages (app/NumberArgument.h).
CLI::Validator Number(NumberRule rule, std::string description) {
  return CLI::Validator([rule](std::string& text) { return CheckNumber(text, rule); },
                        std::move(description));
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
      "");
}

// The command a mistake was made in ("gapfill", "gapfill solve"): its help
// explains it.
std::string CommandOf(const CLI::App* sub) { return sub ? "gapfill " + sub->get_name() : "gapfill"; }

int UsageError(const CLI::App* sub, const std::string& problem) {
  std::cerr << CommandOf(sub) << ": " << problem << "\n"
            << "Run '" << CommandOf(sub) << " --help' for the usage.\n";
  return 2;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return names;
}

// A word that no command or option took: a command misspelt or made up
// (gapfill sovle 7, gapfill play), an option that is not one, or a value
// where none goes.
int Unexpected(const CLI::App& app, const CLI::App* sub, const std::string& word) {
  if (word.rfind("-", 0) == 0) {
    const std::string name = word.substr(0, word.find('='));
    std::vector<std::string> known = OptionNames(sub ? *sub : app);
    if (sub)
      for (const std::string& o : OptionNames(app)) known.push_back(o);
    const std::string near = NearestName(name, known);
    return UsageError(sub,
                      "there is no option " + name + (near.empty() ? "" : "; did you mean " + near + "?"));
  }
  if (sub) return UsageError(sub, "unexpected '" + word + "'");
  std::string commands;
  for (const std::string& name : CommandNames(app)) commands += (commands.empty() ? "" : ", ") + name;
  std::string problem = "'" + word + "' is not a command";
  if (word == "play")
    problem += ": 'gapfill' alone opens the game's window and plays";
  else if (const std::string near = NearestName(word, CommandNames(app)); !near.empty())
    problem += "; did you mean '" + near + "'?";
  std::cerr << "gapfill: " << problem << "\n"
            << "The commands are " << commands << "; 'gapfill' alone opens the game's window.\n"
            << "Run 'gapfill --help' for the usage.\n";
  return 2;
}

// "--seconds: 1 required FLOAT:> 0 missing" said as a player reads it.
std::string MissingValue(const CLI::App& app, const CLI::App* sub, const std::string& what) {
  const std::string name = what.substr(0, what.find(':'));
  const CLI::Option* option = sub ? sub->get_option_no_throw(name) : nullptr;
  if (!option) option = app.get_option_no_throw(name);
  if (!option || what.size() < 8 || what.compare(what.size() - 8, 8, " missing") != 0) return what;
  std::string about = option->get_description();
  // "Seconds of play" goes on the sentence as "seconds of play"; "A-B: ..." stays as it is.
  if (about.size() > 1 && std::islower(static_cast<unsigned char>(about[1])))
    about[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(about[0])));
  return name + " needs a value" + (about.empty() ? "" : ": " + about);
}

}  // namespace

namespace {

// Out of memory or threads, the game cannot go on: it says so in words and
// ends with the exit code of a failed run. What it stored is safe already
// (the store and the events file survive a process killed at any moment).
// Nothing here allocates: there may be no memory left to do it with.
void SayWhyItStops(std::exception_ptr error) {
  const auto say = [](const char* text) {
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
  };
  say("gapfill: the game stops: ");
  try {
    if (error) std::rethrow_exception(error);
    say("an unexpected error");
  } catch (const std::bad_alloc&) {
    say("there is not enough memory");
  } catch (const std::system_error& e) {
    say("the system refused what it needs (");
    say(e.what());
    say(")");
  } catch (const std::exception& e) {
    say("an unexpected error (");
    say(e.what());
    say(")");
  } catch (...) {
    say("an unexpected error");
  }
  say("; what it saved is kept\n");
}

int Main(int argc, char** argv);

// What a command prints is its result (gapfill events > backup.jsonl): when
// it could not all be written, as on a full disk, the command failed rather
// than leaving a short file behind an exit code of success.
int WithOutputWritten(int code) {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (std::cout && flushed && !std::ferror(stdout)) return code;
  const int why = flushed ? 0 : errno;
  std::cerr << "gapfill: its output could not all be written"
            << (why ? std::string(" (") + std::strerror(why) + ")" : std::string()) << "\n";
  return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
  // On another of the game's threads, where nothing catches it.
  std::set_terminate([] {
    SayWhyItStops(std::current_exception());
    std::_Exit(1);
  });
  try {
    return WithOutputWritten(Main(argc, argv));
  } catch (const std::bad_alloc&) {
    SayWhyItStops(std::current_exception());
  } catch (const std::system_error&) {
    SayWhyItStops(std::current_exception());
  }
  return 1;
}

namespace {

int Main(int argc, char** argv) {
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
  CLI::App app{
      "gapfill: drag the blocks into the gap so the character can walk home.\n"
      "'gapfill' alone opens the game's window and plays; the options below change that run, the "
      "commands do the rest."};
  app.name("gapfill");
  app.set_version_flag("--version", "gapfill 0.1");
  // Words that nothing takes are said below, in order, with what was meant.
  app.allow_extras();
  // The run's options may stand after a command's name too (gapfill autoplay
  // --config-url URL); those that do not go with the command are refused.
  app.fallthrough();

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
  app.add_option("--scene", launch.scene, "Level (7, Level7) or scene to open first");
  app.add_option("--script", launch.scriptPath, "Timed pointer input for a headless run")
      ->check(CLI::ExistingFile);
  app.add_option("--network", network, "Report the network as on or off")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("--screenshot", launch.screenshotPath, "Save a PNG of the window after --seconds");
  std::string windowSize;
  app.add_option("--window", windowSize,
                 "Window size WIDTHxHEIGHT in screen points (default: the size it was left at, or the largest "
                 "that fits the screen)")
      ->check(CLI::Validator(
          [](std::string& text) {
            std::string why;
            return engine::WindowPlace::ParseSize(text, why) ? std::string() : why;
          },
          "WxH"));
  app.add_option("--config-url", launch.configUrl, "Remote configuration address");
  app.add_option("--analytics-url", launch.analyticsUrl, "Analytics upload address");
  app.add_option("--analytics-format", launch.analyticsFormat,
                 "Uploads as json batches or as ClickHouse's jsoneachrow rows (default: what the address asks "
                 "for: rows when its query says FORMAT JSONEachRow, else json)")
      ->check(CLI::IsMember({"json", "jsoneachrow"}));
  app.add_option("--conversion-data", launch.conversionDataPath, "Install conversion data for attribution")
      ->check(CLI::ExistingFile);
  app.add_option("--ad-network", launch.adNetworkPath, "Ad network settings file")->check(CLI::ExistingFile);

  engine::PrefsArgs prefs;
  auto* prefsCmd = app.add_subcommand("prefs", "Read and write the saves (the key-value store)");
  prefsCmd->add_option("--data-dir", prefs.dataDir, "Folder of the store; default " + dataDefault);
  prefsCmd->add_option("action", prefs.action, "list, get KEY, set KEY VALUE or delete KEY")->required();
  prefsCmd->add_option("operands", prefs.operands, "KEY, or KEY VALUE");
  auto* asInt = prefsCmd->add_flag("--int", prefs.asInt, "set: store VALUE as an integer");
  prefsCmd->add_flag("--float", prefs.asFloat, "set: store VALUE as a float")->excludes(asInt);
  prefsCmd->add_flag("--raw", prefs.raw,
                     "set: store VALUE as it is, unchecked (the player record is checked)");

  engine::EventsArgs events;
  std::string service;
  auto* eventsCmd = app.add_subcommand("events", "Print the recorded events, one JSON object a line");
  eventsCmd->add_option("--data-dir", events.dataDir,
                        "Folder of the recorded events; default " + dataDefault);
  auto* serviceOpt = eventsCmd->add_option("--service", service, "Only this service's events");

  std::string authorScene;
  auto* authorCmd = app.add_subcommand(
      "author",
      "Build a level's pieces from its patterns and draw them: the gap, its bombs and ground, the blocks");
  std::string authorPng;
  authorCmd->add_option("level", authorScene, "Level number (7), scene name (Level7) or scene file")
      ->required();
  authorCmd->add_option("--png", authorPng, "Also draw the level's picture into this PNG file");

  SolveArgs solve;
  auto* solveCmd =
      app.add_subcommand("solve",
                         "Prove levels winnable and measure how hard they are: a winning sequence, "
                         "the odds of a random player, the number of solutions");
  solveCmd->add_option("levels", solve.levels,
                       "Level numbers, scene names or scene files (default: every level)");
  solveCmd
      ->add_option("--cap", solve.cap,
                   "Stop counting solutions (winning sets of drops) at this number (or after a million "
                   "nodes of search: then 'at least')")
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
  int64_t reportTimeout = kClickHouseTimeout.count();
  reportCmd
      ->add_option("--timeout", reportTimeout,
                   "Seconds the server may take over each query before the report gives up (default " +
                       std::to_string(kClickHouseTimeout.count()) + "; more for a large table)")
      ->check(CLI::Range(int64_t{1}, int64_t{86400}));
  reportCmd->add_option("--table", report.table, "The table of the events (default gapfill_events)");
  reportCmd->add_option("--events", report.events,
                        "Instead of a server: data folders, their events.jsonl, or files of uploaded rows");
  reportCmd->add_option(
      "--out", report.out,
      "Write report.txt, funnel.svg, winrate.svg, stops.svg and revenue.svg into this folder");
  reportCmd->add_flag("--sql", report.sql, "Print the report's queries for the table, and stop");

  // Listed with the commands; `gapfill help [COMMAND]` is read as `gapfill [COMMAND] --help` below.
  auto* helpCmd = app.add_subcommand("help", "Print this help, or a command's (gapfill help solve)");
  // One command a run: a second command's name is a word out of place.
  app.require_subcommand(0, 1);

  for (CLI::App* sub : {prefsCmd, eventsCmd, authorCmd, solveCmd, autoplayCmd, reportCmd}) sub->allow_extras();
  app.footer(kExamples);  // after the commands, which would inherit it

  // The run's options that each command takes wherever they stand; the
  // others are refused by name rather than dropped without a word.
  const std::map<const CLI::App*, std::set<std::string>> takes = {
      {prefsCmd, {"--data-dir", "--verbose"}},
      {eventsCmd, {"--data-dir", "--verbose"}},
      {authorCmd, {"--verbose"}},
      {solveCmd, {"--verbose"}},
      {autoplayCmd,
       {"--headless", "--verbose", "--seed", "--data-dir", "--network", "--config-url", "--analytics-url",
        "--analytics-format", "--conversion-data", "--ad-network"}},
      {reportCmd, {"--verbose"}},
  };

  std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && words.front() == "help") {
    words.erase(words.begin());
    const std::vector<std::string> commands = CommandNames(app);
    if (!words.empty() && (words.front() == "--help" || words.front() == "-h")) words.front() = "help";
    if (!words.empty() && words.front().rfind("-", 0) == 0)  // an option of the run, not one of help's
      return UsageError(nullptr, "help takes a command's name (gapfill help solve), not " + words.front());
    if (!words.empty() && std::find(commands.begin(), commands.end(), words.front()) == commands.end())
      return Unexpected(app, nullptr, words.front());
    // "help help" is the help itself.
    words.resize(words.empty() || words.front() == "help" ? 0 : 1);
    words.push_back("--help");
  }
  std::reverse(words.begin(), words.end());  // the library's order for a vector

  const CLI::App* sub = nullptr;
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A mistake inside a subcommand is explained by that subcommand's help.
    for (const CLI::App* s : app.get_subcommands()) sub = s;
    return UsageError(sub, MissingValue(app, sub, e.what()));
  }
  for (const CLI::App* s : app.get_subcommands()) sub = s;
  if (sub == helpCmd) {  // after the run's options: gapfill --seed 3 help
    std::cout << app.get_formatter()->make_help(&app, "gapfill", CLI::AppFormatMode::Normal);
    return 0;
  }
  for (const CLI::App* a : {static_cast<const CLI::App*>(&app), sub}) {
    if (a && !a->remaining().empty()) return Unexpected(app, sub, a->remaining().front());
  }
  if (auto it = takes.find(sub); it != takes.end()) {
    for (const CLI::Option* option : app.get_options()) {
      const std::string name = option->get_name();
      if (option->count() > 0 && name.rfind("--", 0) == 0 && !it->second.count(name))
        return UsageError(sub, name + " does not go with " + sub->get_name());
    }
  }

  // The full log goes to the data folder's log file; the terminal shows what
  // a player should read.
  engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  if (*prefsCmd) {
    if (prefs.dataDir.empty()) prefs.dataDir = launch.dataDir;
    prefs.check = PlayerDataService::WhyNotStorable;
    return engine::RunPrefsCommand(prefs, std::cout, std::cerr);
  }
  if (*eventsCmd) {
    if (events.dataDir.empty()) events.dataDir = launch.dataDir;
    if (*serviceOpt) events.service = service;
    events.knownServices = {engine::EngineAnalytics::kService, sdk::Analytics::kService,
                            sdk::Attribution::kService,        sdk::SocialPlatform::kService,
                            sdk::CrashReports::kService,       ::Haptics::kService};
    return engine::RunEventsCommand(events, std::cout, std::cerr);
  }
  if (*reportCmd) {
    report.timeout = std::chrono::seconds(reportTimeout);
    return RunReportCommand(report, std::cout, std::cerr);
  }
  if (*authorCmd) {
    GameHost::RegisterAllComponents();
    return AuthorCommand(LevelSceneName(authorScene), authorPng, std::cout, std::cerr);
  }
  if (*solveCmd) {
    GameHost::RegisterAllComponents();
    // A bare number is solve's own to check ("there is no level 51").
    for (std::string& level : solve.levels)
      if (!std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); }))
        level = LevelSceneName(level);
    return RunSolveCommand(solve, std::cout, std::cerr);
  }

  if (*seedOpt) launch.seed = seed;
  launch.secondsGiven = secondsOpt->count() > 0;
  if (!network.empty()) launch.network = ParseOnOff(network);
  if (!windowSize.empty()) {
    std::string why;
    launch.window = engine::WindowPlace::ParseSize(windowSize, why);
  }
  launch.scene = LevelSceneName(launch.scene);
  // The built-in player: asked for, or where no window can be opened to play in.
  auto playAutomatically = [&](AutoplayArgs args) {
    // Its own lines are the report; the game's log goes to the data folder's
    // log file, and only what stops the run shows here (--verbose shows it all).
    engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    // The device counts as online unless told otherwise.
    if (!args.launch.network) args.launch.network = launch.network.value_or(true);
    if (!args.launch.seed) args.launch.seed = launch.seed;
    // The services' options hold for every command that runs the game.
    args.launch.configUrl = launch.configUrl;
    args.launch.analyticsUrl = launch.analyticsUrl;
    args.launch.analyticsFormat = launch.analyticsFormat;
    args.launch.conversionDataPath = launch.conversionDataPath;
    args.launch.adNetworkPath = launch.adNetworkPath;
    return RunAutoplayCommand(std::move(args), std::cout, std::cerr);
  };
  if (*autoplayCmd) {
    if (*autoplaySeedOpt) autoplay.launch.seed = autoplaySeed;
    if (!autoplayNetwork.empty()) autoplay.launch.network = ParseOnOff(autoplayNetwork);
    if (autoplay.launch.dataDir.empty()) autoplay.launch.dataDir = launch.dataDir;
    return playAutomatically(std::move(autoplay));
  }
  const int code = GameHost(launch).Run();
  // In a scratch folder: the player's saves are not the built-in player's.
  return code == GameHost::kNoDisplay ? playAutomatically(AutoplayArgs{}) : code;
}

}  // namespace
