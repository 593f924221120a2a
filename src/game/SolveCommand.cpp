/*
 * Loads levels one after another into a single engine, has the solver search each for winning
 * drops, and prints a line per level with its difficulty, guesses and drops. Level names are
 * checked up front, so a mistyped one ends the run before any search. Results also gather into
 * curve points, written as an svg at the end when a path was given. The report goes to `out`,
 * complaints and progress to `err`, and the exit code sums up the run.
 */
#include "game/SolveCommand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/SceneError.h"
#include "engine/runtime/Engine.h"
#include "game/Block.h"
#include "game/DifficultyCurve.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelName.h"
#include "game/LevelSolver.h"

namespace {

// At most eight digits, so std::stoi on the same text cannot overflow an int. A sign or a space
// makes it a name instead.
bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() < 9 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Why `level` names no level (empty when it names one): a number of the
// build list's levels, a scene in the scenes folder, or a scene file.
std::string Unknown(const engine::Engine& engine, const std::string& level) {
  // With an error code, exists() reports a file system failure as false instead of throwing.
  std::error_code ec;
  const std::filesystem::path path(level);
  // A file that exists is the loader's to judge (it says what is wrong with it).
  if (!IsNumber(level) && path.extension() == ".json")
    return std::filesystem::exists(path, ec) ? "" : "no scene file '" + level + "'";
  // Going through an int drops leading zeros, so "007" means Level7. Load maps numbers the same
  // way, and the two must agree or a level passed here would fail to load.
  const std::string name = IsNumber(level) ? "Level" + std::to_string(std::stoi(level)) : level;
  const auto& list = engine.buildList();
  if (std::find(list.begin(), list.end(), name) != list.end()) return {};
  if (!IsNumber(level) && std::filesystem::exists(engine.scenesDir() + "/" + name + ".json", ec))
    return {};
  const std::string known = "the levels are 1 to " + std::to_string(LevelSceneCount(list));
  if (IsNumber(level)) return "there is no level " + level + ": " + known;
  return "no level '" + level + "': give a level number (" + known +
         "), a scene name such as Level7, or a scene file";
}

// Loads `level` (a number, a scene name or a scene file) as the active scene;
// the scene's name, or empty with the reason on `err`.
std::string Load(engine::Engine& engine, const std::string& level, std::ostream& err) {
  std::string name = IsNumber(level) ? "Level" + std::to_string(std::stoi(level)) : level;
  try {
    const std::filesystem::path path(level);
    if (!IsNumber(level) && path.extension() == ".json") {
      std::string why;
      auto text = engine::InputFile::Read(path, why);
      if (!text) {
        err << level << ": cannot read the scene file (" << why << ")\n";
        return {};
      }
      // The scene takes the file's name without folder or extension: "drafts/Level7.json" loads as
      // Level7, and LevelNumber then puts it at 7 on the curve.
      name = path.stem().string();
      engine.LoadSceneFromText(name, *text);
    } else {
      engine.LoadSceneNow(name);
    }
  } catch (const engine::SceneError& e) {
    err << e.what() << "\n";
    return {};
  }
  return name;
}

// Names a drop for the report, as in "Red->(2,0)". The tile may lie past the end of the grid's
// list, because the solver also numbers hold cells that the casts meet outside it; those print as
// "tile" and their index.
std::string Describe(const LevelDrop& drop, const HoldManager& hold) {
  std::ostringstream s;
  s << drop.block->name() << "->";
  if (drop.tile < static_cast<int>(hold.tiles.size()) && hold.tiles[drop.tile]) {
    // The grid position of the hold cell, from its place in the grid.
    const engine::Vector3 local = hold.tiles[drop.tile]->transform()->localPosition();
    // Undoes position = padding + index * margin. With padding 0.5 and margin 1.2, a cell at 2.9
    // is column 2; rounding removes float noise, and a zero margin divides by 1 instead.
    const long column = std::lround((local.x - hold.padding.x) / (hold.margin.x != 0 ? hold.margin.x : 1));
    const long row = std::lround((local.y - hold.padding.y) / (hold.margin.y != 0 ? hold.margin.y : 1));
    s << "(" << column << "," << row << ")";
  } else {
    s << "tile" << drop.tile;
  }
  return s.str();
}

std::string Fixed(double x) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << x;
  return s.str();
}

// "1 in 340", "1 in 2.1 million", "1 in 670 million", "1 in 1.5 billion";
// past the trillions "1 in 10^16". Two figures past a million, in words.
std::string OneIn(double bits) {
  // `bits` is the base-two logarithm of the odds: 10 bits print as "1 in 1024", 21 bits as "1 in
  // 2.1 million".
  std::ostringstream s;
  const double n = std::exp2(bits);
  s << "1 in ";
  if (n < 1e6) {
    s << std::llround(n);
    return s.str();
  }
  static const std::pair<double, const char*> kUnits[] = {
      {1e6, "million"}, {1e9, "billion"}, {1e12, "trillion"}};
  for (const auto& [unit, name] : kUnits) {
    const double x = n / unit;
    // The limits sit where rounding would add a digit. 999.6 million moves on to "1.0 billion"
    // here, and 9.96 prints as "10" below, not "10.0". From 99.5 up the last digit is rounded
    // away, so 123 becomes 120.
    if (x >= 999.5) continue;
    if (x < 9.95)
      s << std::fixed << std::setprecision(1) << x;
    else
      s << std::llround(x < 99.5 ? x : std::round(x / 10) * 10);
    s << " " << name;
    return s.str();
  }
  // Works from the bits, not from n: 53 bits times 0.30103 is 15.95, hence "10^16".
  s << "10^" << std::llround(bits * std::log10(2.0));
  return s.str();
}

int LevelNumber(const std::string& name, int fallback) {
  return IsLevelSceneName(name) ? std::stoi(name.substr(5)) : fallback;
}

}  // namespace

// Returns 0 when every level asked for is winnable, 2 when an argument names no level, and 1 for
// the rest: an unreadable build list, a level that failed or could not be analysed, or a curve
// that could not be written.
int RunSolveCommand(const SolveArgs& args, std::ostream& out, std::ostream& err) {
  // The scenes' own lines would mix with the report: warnings and errors are
  // passed on below, per level.
  engine::Log::SetConsole(false);
  // Turns the console back on at whichever return is taken. Being declared before `logs` and
  // `engine`, it is destroyed after them, so lines logged while the engine shuts down stay off the
  // console too.
  struct ConsoleBack {
    ~ConsoleBack() { engine::Log::SetConsole(true); }
  } consoleBack;
  engine::LogCapture logs;
  engine::Engine engine;
  try {
    engine.LoadBuildList();
  } catch (const engine::SceneError& e) {
    err << e.what() << "\n";
    return 1;
  }
  std::vector<std::string> levels = args.levels;
  if (levels.empty()) {
    for (const std::string& name : engine.buildList())
      if (IsLevelSceneName(name)) levels.push_back(name);
  }
  // A level that does not exist is a mistake on the command line, not a
  // level that cannot be won.
  for (const std::string& level : levels) {
    const std::string problem = Unknown(engine, level);
    if (problem.empty()) continue;
    err << "solve: " << problem << "\nRun 'gapfill solve --help' for the usage.\n";
    return 2;
  }

  std::vector<std::string> failed, unknown;
  std::vector<CurvePoint> curve;
  for (const std::string& level : levels) {
    // Lines of the previous level would otherwise be printed again under this one's name.
    logs.Clear();
    const std::string name = Load(engine, level, err);
    for (const auto& line : logs.Lines())
      if (line.level != engine::LogLevel::Info)
        err << (name.empty() ? level : name) << ": " << line.text << "\n";
    // An empty name means Load has already written the reason, so such a level is just counted as
    // failed.
    GameManager* manager = name.empty() ? nullptr : engine.FindObjectOfType<GameManager>();
    if (!manager) {
      if (!name.empty()) err << name << ": the scene has no level controller\n";
      failed.push_back(level);
      continue;
    }
    SolveLimits limits;
    limits.cap = args.cap;
    limits.seconds = args.seconds;
    limits.measure = true;
    // Captures `name` by reference, which is sound because `limits` dies in the same pass of the
    // loop.
    limits.progress = [&err, &name](uint64_t nodes, double seconds) {
      err << name << ": still searching, " << nodes << " nodes in " << std::llround(seconds) << " s\n";
    };
    const LevelSolution solution = LevelSolver::Solve(*manager, limits);
    // `continue` inside the switch moves on to the next level, so what follows the switch runs for
    // a winnable level alone.
    switch (solution.verdict) {
      case LevelVerdict::Unreadable:
        err << name << ": " << solution.problem << "\n";
        failed.push_back(name);
        continue;
      case LevelVerdict::CannotAnalyse:
        out << name << ": " << solution.problem << "\n";
        err << name << ": " << solution.problem << "\n";
        unknown.push_back(name);
        continue;
      case LevelVerdict::NotWinnable:
        out << name << ": cannot be won\n";
        err << name << " cannot be won\n";
        failed.push_back(name);
        continue;
      case LevelVerdict::Winnable:
        break;
    }
    out << name << ": winnable, ";
    const DropOddsResult& odds = solution.odds;
    // A scene without a level number takes the next place on the curve: with two points gathered
    // so far it becomes 3. NAN marks a figure that was not measured.
    CurvePoint point{LevelNumber(name, static_cast<int>(curve.size()) + 1), NAN, NAN};
    if (odds.measured) {
      out << "difficulty " << Fixed(odds.bits) << " (a random player wins " << OneIn(odds.bits) << "; "
          << odds.firstWinning << " of " << odds.firstDrops << " first drops lead to a win";
      if (odds.firstUnchecked > 0) out << ", " << odds.firstUnchecked << " more not checked";
      if (odds.estimated > 0)
        out << "; estimated on " << odds.estimated << " of " << odds.turns
            << " turns, too rich to check every drop: the share of those left is that of a few drawn at "
               "random";
      out << "), ";
      point.bits = odds.bits;
    } else if (odds.noneWon) {
      out << "difficulty not measured: none of the " << odds.walks
          << " walks won (each ended at a turn too rich to check every drop, whose drops drawn all lost), ";
    } else {
      out << "difficulty not measured within " << args.seconds << " s, ";
    }
    const GuessResult& guesses = solution.guesses;
    if (guesses.measured) {
      out << "guesses " << Fixed(guesses.guesses)
          << " (by a solver that makes every forced drop first: " << guesses.forced
          << " forced at the start), ";
      point.guesses = guesses.guesses;
    } else {
      out << "guesses not measured within " << args.seconds << " s, ";
    }
    // One of the two figures is enough for a point; the other stays NAN. A level with neither
    // leaves no point, though it still counts as won.
    if (odds.measured || guesses.measured) curve.push_back(point);
    out << (solution.capped ? "at least " : "") << solution.solutions << " solution"
        << (solution.solutions == 1 ? "" : "s") << ", " << solution.nodes << " nodes searched; drops:";
    // Dereferencing the hold grid is fine here: Solve calls a level without one Unreadable, and
    // that case has already left the loop.
    for (const LevelDrop& drop : solution.drops) out << " " << Describe(drop, *manager->hold);
    out << "\n";
  }

  if (!args.curve.empty()) {
    std::ofstream file(args.curve, std::ios::binary | std::ios::trunc);
    file << DifficultyCurveSvg(curve);
    // One check covers opening, writing and flushing, since a stream that failed to open stays
    // failed through the later calls.
    if (!file.flush()) {
      err << args.curve << ": cannot write the curve\n";
      return 1;
    }
  }
  // A level enters at most one of the two lists, so the subtraction cannot go below zero: 50
  // levels with 2 failed and 1 unknown leave 47.
  const size_t won = levels.size() - failed.size() - unknown.size();
  out << won << " of " << levels.size() << " levels can be won";
  if (!unknown.empty()) out << ", " << unknown.size() << " cannot be analysed";
  out << "\n";
  if (failed.empty() && unknown.empty()) return 0;
  if (!failed.empty()) {
    err << "not winnable:";
    for (const std::string& f : failed) err << " " << f;
    err << "\n";
  }
  if (!unknown.empty()) {
    err << "cannot analyse:";
    for (const std::string& f : unknown) err << " " << f;
    err << "\n";
  }
  return 1;
}
