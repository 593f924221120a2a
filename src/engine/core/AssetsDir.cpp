/*
 * Tries folders placed relative to the executable first, and falls back to the setting and then
 * the built-in folder. ForThisProcess gathers the three inputs, and Find chooses among them.
 */
#include "engine/core/AssetsDir.h"

#include <cstdlib>

#ifndef GAPFILL_ASSETS_DIR
#define GAPFILL_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

bool HoldsAssets(const std::filesystem::path& dir) {
  // With an error code, a path that cannot be examined counts as no match instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(dir / "scenes", ec);
}

}  // namespace

std::filesystem::path AssetsDir::Find(const std::filesystem::path& executable, const std::string& setting,
                                      const std::filesystem::path& builtIn) {
  if (!executable.empty()) {
    const std::filesystem::path bin = executable.parent_path();
    // For /usr/bin/game, bin is /usr/bin and this is /usr/share/games/gapfill/assets.
    const std::filesystem::path installed = bin.parent_path() / "share" / "games" / "gapfill" / "assets";
    for (const std::filesystem::path& candidate : {installed, bin / "assets"})
      if (HoldsAssets(candidate)) return candidate;
  }
  if (!setting.empty()) return setting;
  return builtIn;
}

std::filesystem::path AssetsDir::Executable() {
  // Resolved once: the executable does not move while it runs.
  static const std::filesystem::path exe = [] {
    std::error_code ec;
    // Where this link cannot be read the path stays empty, and Find skips both candidates near the
    // executable.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
  }();
  return exe;
}

std::filesystem::path AssetsDir::ForThisProcess() {
  const char* setting = std::getenv("GAPFILL_ASSETS");
  return Find(Executable(), setting ? setting : "", GAPFILL_ASSETS_DIR);
}

}  // namespace engine
