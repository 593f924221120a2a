/*
 * Turns a resource name into a file under the assets folder and reads it whole. LoadText relies on
 * Resolve, which checks the name as text, tries the suffixes, then checks the file found with its
 * links followed. Both checks are needed: the first sees "..", the second sees where a link leads.
 * The folder setting belongs to the current run and is guarded by one mutex.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/AssetsDir.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

// The run's setting (a test's assets): locked, as a service's thread may read a resource.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference into the run's own slot, so the caller holds Lock() for as long as it uses
// it.
std::filesystem::path& Root() {
  static const RunValue<std::filesystem::path> root;
  return root.get();
}

// The name as a relative path inside the assets folder, or none when it
// could point outside it.
std::optional<std::filesystem::path> Relative(std::string_view name) {
  // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
  // gives a name one meaning on both.
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return std::nullopt;
  std::filesystem::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  for (const auto& part : p)
    if (part == "..") return std::nullopt;
  return p;
}

// Compares part by part, not as text, so /a/assets2 does not count as inside /a/assets. canonical
// needs an existing path; a failure counts as outside.
bool Inside(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code ec;
  auto realRoot = std::filesystem::canonical(root, ec);
  if (ec) return false;
  auto realFile = std::filesystem::canonical(file, ec);
  if (ec) return false;
  auto r = realRoot.begin(), f = realFile.begin();
  for (; r != realRoot.end(); ++r, ++f)
    if (f == realFile.end() || *r != *f) return false;
  return true;
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
  {
    std::lock_guard lock(Lock());
    // The path is returned by value, copied while the lock is still held.
    if (const std::filesystem::path& root = Root(); !root.empty()) return root;
  }
  return AssetsDir::ForThisProcess();
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
  std::lock_guard lock(Lock());
  Root() = std::move(root);
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
  auto relative = Relative(path);
  if (!relative) {
    Log::Error("Resources: refused \"" + std::string(path) +
               "\": a resource path stays inside the assets folder");
    return std::nullopt;
  }
  auto root = AssetsRoot();
  std::string base = (root / *relative).string();
  for (const char* suffix : {".json", ".txt", ""}) {
    // The suffix is appended, not swapped for an extension: "level.1" is tried as "level.1.json".
    std::filesystem::path candidate = base + suffix;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    // The first regular file decides: if it leads outside, the search ends without trying the
    // remaining suffixes.
    if (!Inside(root, candidate)) {
      Log::Error("Resources: refused \"" + std::string(path) + "\": it leads outside the assets folder");
      return std::nullopt;
    }
    return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Resolve(path);
  if (!file) return std::nullopt;
  // Binary mode keeps the bytes as stored, with no line-end translation.
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Log::Error("Resources: cannot read " + file->string());
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace engine
