// The data folder that holds the store and the recorded events: the one
// given with `--data-dir`, else $XDG_DATA_HOME/gapfill, else
// ~/.local/share/gapfill. It is created, with its parents, when missing. A
// folder that holds a symbolic link is refused (the game writes its files in
// place, and would write into what a link points at), as is one that holds a
// pipe, a socket or a device (opening one would wait for ever); the folder
// itself may be a link.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct DataDirResult {
  std::filesystem::path path;
  std::string error;  // why the folder cannot be used; empty when it can
  bool ok() const { return error.empty(); }
};

class DataDir {
 public:
  static DataDirResult Resolve(std::string_view explicitDir = {});
  // The same folder for a command that only reads: nothing is created, and a
  // folder that does not exist is an error, so a mistyped folder is not taken
  // for an empty save.
  static DataDirResult Existing(std::string_view explicitDir = {});
  // The folder used when none is given (empty when there is no home folder).
  static std::filesystem::path Default();
  // Why a file of the folder could not be opened or written, in words. Its
  // files are opened with O_NOFOLLOW, so a link made there while the game
  // runs is said as such.
  static std::string Why(int err);
};

}  // namespace engine
