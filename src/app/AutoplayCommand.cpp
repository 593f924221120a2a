#include "app/AutoplayCommand.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>

#include "app/GameHost.h"
#include "sdk/AdNetworkSettings.h"

namespace {

constexpr const char* kLastLevel = "999999";  // six digits a level

// Reads "7" as 7 to 7 and "3-12" as 3 to 12. At most six digits are matched, which keeps stoi from
// overflowing; 0 and a backward range such as "9-4" are refused.
bool ParseRange(const std::string& text, int& first, int& last) {
  static const std::regex range(R"(\s*(\d{1,6})\s*(?:-\s*(\d{1,6}))?\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, range)) return false;
  first = std::stoi(m[1]);
  last = m[2].matched ? std::stoi(m[2]) : first;
  return first >= 1 && first <= last;
}

// A folder of its own for a run without --data-dir: the player's progress in
// the usual data folder is left as it is.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gapfill-autoplay-XXXXXX").string();
    // mkdtemp fills in the X's in place. If it fails, path stays empty, which the caller tests and
    // the destructor takes as nothing to remove.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int RunAutoplayCommand(AutoplayArgs args, std::ostream& out, std::ostream& err) {
  AutoplayOptions options;
  if (!ParseRange(args.levels, options.first, options.last)) {
    err << "gapfill autoplay: --levels takes A-B with 1 <= A <= B <= " << kLastLevel << ", not '"
        << args.levels << "'\n"
        << "Run 'gapfill autoplay --help' for the usage.\n";
    return 2;
  }
  if (args.policy != "solve" && args.policy != "random") {
    err << "gapfill autoplay: --policy is solve or random, not '" << args.policy << "'\n";
    return 2;
  }
  // Its log stays off the terminal: a file it cannot use is said here.
  if (!args.launch.adNetworkPath.empty()) {
    try {
      sdk::AdNetworkSettings::LoadFile(args.launch.adNetworkPath);
    } catch (const sdk::AdNetworkSettingsError& e) {
      err << "gapfill autoplay: " << e.what() << "\n";
      return 2;
    }
  }
  options.policy = args.policy == "solve" ? AutoplayOptions::Policy::Solve : AutoplayOptions::Policy::Random;
  if (args.drop != "settled" && args.drop != "quick") {
    err << "gapfill autoplay: --drop is settled or quick, not '" << args.drop << "'\n";
    return 2;
  }
  options.drop = args.drop == "quick" ? AutoplayOptions::Drop::Quick : AutoplayOptions::Drop::Settled;
  options.giveUp = args.giveUp;
  if (!args.launch.seed) args.launch.seed = 1;  // every autoplay replays unless told otherwise
  options.seed = *args.launch.seed;

  // Only when there is no data folder: a run killed before its end (a phone
  // or a test killing it) leaves its scratch folder behind.
  std::optional<ScratchDir> scratch;
  if (args.launch.dataDir.empty()) {
    scratch.emplace();
    if (scratch->path.empty()) {
      err << "gapfill autoplay: cannot make a scratch data folder; give one with --data-dir\n";
      return 1;
    }
    args.launch.dataDir = scratch->path.string();
  }
  args.launch.headless = true;
  args.launch.scene = "Initial";
  args.launch.seconds = 1e9;  // the player ends the run
  AutoPlayer player(options, out, err);
  return GameHost(std::move(args.launch), player).Run();
}
