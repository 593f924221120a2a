#include "game/SolveCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/SceneError.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelSolver.h"

namespace {

bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() < 9 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsLevelName(const std::string& s) {
  return s.size() > 5 && s.rfind("Level", 0) == 0 && IsNumber(s.substr(5));
}

// Why `level` names no level (empty when it names one): a number of the
// build list's levels, a scene in the scenes folder, or a scene file.
std::string Unknown(const engine::Engine& engine, const std::string& level) {
  std::error_code ec;
  const std::filesystem::path path(level);
  if (!IsNumber(level) && path.extension() == ".json")
    return std::filesystem::is_regular_file(path, ec) ? "" : "no scene file '" + level + "'";
  const std::string name = IsNumber(level) ? "Level" + std::to_string(std::stoi(level)) : level;
  const auto& list = engine.buildList();
  if (std::find(list.begin(), list.end(), name) != list.end()) return {};
  if (!IsNumber(level) && std::filesystem::is_regular_file(engine.scenesDir() + "/" + name + ".json", ec))
    return {};
  int levelCount = 0;
  for (const std::string& entry : list) levelCount += IsLevelName(entry) ? 1 : 0;
  const std::string known = "the levels are 1 to " + std::to_string(levelCount);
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
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        err << level << ": cannot read the scene file\n";
        return {};
      }
      std::stringstream text;
      text << in.rdbuf();
      name = path.stem().string();
      engine.LoadSceneFromText(name, text.str());
    } else {
      engine.LoadSceneNow(name);
    }
  } catch (const engine::SceneError& e) {
    err << e.what() << "\n";
    return {};
  }
  return name;
}

std::string Describe(const LevelDrop& drop, const HoldManager& hold) {
  std::ostringstream s;
  s << drop.block->name() << "->";
  if (drop.tile < static_cast<int>(hold.tiles.size()) && hold.tiles[drop.tile]) {
    // The grid position of the hold cell, from its place in the grid.
    const engine::Vector3 local = hold.tiles[drop.tile]->transform()->localPosition;
    const long column = std::lround((local.x - hold.padding.x) / (hold.margin.x != 0 ? hold.margin.x : 1));
    const long row = std::lround((local.y - hold.padding.y) / (hold.margin.y != 0 ? hold.margin.y : 1));
    s << "(" << column << "," << row << ")";
  } else {
    s << "tile" << drop.tile;
  }
  return s.str();
}

}  // namespace

int RunSolveCommand(const SolveArgs& args, std::ostream& out, std::ostream& err) {
  // The scenes' own lines would mix with the report: warnings and errors are
  // passed on below, per level.
  engine::Log::SetConsole(false);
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
      if (IsLevelName(name)) levels.push_back(name);
  }
  // A level that does not exist is a mistake on the command line, not a
  // level that cannot be won.
  for (const std::string& level : levels) {
    const std::string problem = Unknown(engine, level);
    if (problem.empty()) continue;
    err << "solve: " << problem << "\nRun 'gapfill solve --help' for the usage.\n";
    return 2;
  }

  std::vector<std::string> failed;
  for (const std::string& level : levels) {
    logs.Clear();
    const std::string name = Load(engine, level, err);
    for (const auto& line : logs.Lines())
      if (line.level != engine::LogLevel::Info)
        err << (name.empty() ? level : name) << ": " << line.text << "\n";
    GameManager* manager = name.empty() ? nullptr : engine.FindObjectOfType<GameManager>();
    if (!manager) {
      if (!name.empty()) err << name << ": the scene has no level controller\n";
      failed.push_back(level);
      continue;
    }
    const LevelSolution solution = LevelSolver::Solve(*manager, args.cap);
    if (!solution.problem.empty()) {
      err << name << ": " << solution.problem << "\n";
      failed.push_back(name);
      continue;
    }
    if (!solution.winnable) {
      out << name << ": cannot be won\n";
      err << name << " cannot be won\n";
      failed.push_back(name);
      continue;
    }
    const char* atLeast = solution.capped ? "at least " : "";
    out << name << ": winnable, " << (solution.solutions >= args.cap ? "at least " : "") << solution.solutions
        << " solution" << (solution.solutions == 1 ? "" : "s") << ", " << atLeast << solution.sequences
        << " winning sequence" << (solution.sequences == 1 ? "" : "s") << "; drops:";
    for (const LevelDrop& drop : solution.drops) out << " " << Describe(drop, *manager->hold);
    out << "\n";
  }

  out << levels.size() - failed.size() << " of " << levels.size() << " levels can be won\n";
  if (failed.empty()) return 0;
  err << "not winnable:";
  for (const std::string& f : failed) err << " " << f;
  err << "\n";
  return 1;
}
