/*
 * Picks the data folder and reports what is wrong with it as text in the result. Resolve and
 * Existing both begin with Chosen, which settles the path, and return at the first error. After
 * that Resolve creates the folder and inspects its entries, while Existing only looks at the
 * folder itself.
 */
#include "engine/core/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

std::filesystem::path DataDir::Default() {
  // A relative XDG_DATA_HOME is to be ignored, as desktops do.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "gapfill";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // The entry lies in storage that a later getpwuid call may overwrite; the path built below
    // copies the text.
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  // Chosen turns this empty path into the error that asks for --data-dir.
  if (!home || !*home) return {};
  return std::filesystem::path(home) / ".local" / "share" / "gapfill";
}

namespace {

DataDirResult Chosen(std::string_view explicitDir) {
  DataDirResult result;
  // An explicit folder is taken as given, so a relative one depends on the working directory.
  result.path = explicitDir.empty() ? DataDir::Default() : std::filesystem::path(std::string(explicitDir));
  if (result.path.empty()) result.error = "no data folder: HOME is not set; give one with --data-dir";
  return result;
}

}  // namespace

DataDirResult DataDir::Existing(std::string_view explicitDir) {
  DataDirResult result = Chosen(explicitDir);
  if (!result.ok()) return result;
  std::error_code ec;
  if (!std::filesystem::exists(result.path, ec))
    result.error = "the data folder " + result.path.string() + " does not exist";
  else if (!std::filesystem::is_directory(result.path, ec))
    result.error = "the data folder " + result.path.string() + " is not a folder";
  return result;
}

DataDirResult DataDir::Resolve(std::string_view explicitDir) {
  DataDirResult result = Chosen(explicitDir);
  if (!result.ok()) return result;
  std::error_code ec;
  // A folder that is already there is no error here, so later runs pass through as the first did.
  std::filesystem::create_directories(result.path, ec);
  if (ec) {
    result.error = "cannot create the data folder " + result.path.string() + ": " + ec.message();
    return result;
  }
  if (!std::filesystem::is_directory(result.path, ec)) {
    result.error = "the data folder " + result.path.string() + " is not a folder";
    return result;
  }
  // Creating files in a folder takes both permissions: write to change its entries, execute to
  // reach them.
  if (access(result.path.c_str(), W_OK | X_OK) != 0) {
    result.error = "the data folder " + result.path.string() + " is not writable";
    return result;
  }
  // The game writes its files in place (the log, the events, the store): a
  // link there would have it write into whatever the link points at.
  // Nor is it to open a pipe, a socket or a device there: that waits for ever.
  for (const auto& entry : std::filesystem::directory_iterator(result.path, ec)) {
    // symlink_status describes the entry itself; status would follow a link and report its
    // target's type, hiding the link.
    const auto type = entry.symlink_status(ec).type();
    const std::string name = entry.path().filename().string();
    const std::string what = "the data folder " + result.path.string() + " holds ";
    if (type == std::filesystem::file_type::symlink)
      result.error = what + "a symbolic link, " + name + "; the game follows no link there";
    else if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
      result.error = what + name + ", which is a pipe, a socket or a device, not a file";
    else
      continue;
    // Reached only for a refused entry, since files and folders continue above. The first one
    // found ends the search.
    result.error += ": remove it, or choose another folder with --data-dir";
    return result;
  }
  return result;
}

std::string DataDir::Why(int err) {
  // ELOOP is what open gives for a link under O_NOFOLLOW; the system's own text for it would speak
  // of too many links.
  return err == ELOOP ? "it is a symbolic link, which the game does not follow" : std::strerror(err);
}

}  // namespace engine
