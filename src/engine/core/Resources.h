// Text resources from the assets folder by path, as the game names them
// ("configs/firebaseconfig"). A name is tried with ".json", then ".txt", then
// as written: assets/configs/firebaseconfig.json is found first.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  // The text of the resource, or none when it does not exist. A path that
  // would leave the assets folder (absolute, "..", a link pointing outside)
  // is refused with an error logged.
  static std::optional<std::string> LoadText(std::string_view path);
  // The file LoadText would read, if any.
  static std::optional<std::filesystem::path> Resolve(std::string_view path);

  // The assets folder: the one set here for the current run, else the one
  // AssetsDir finds for this process. An empty path clears the setting.
  static std::filesystem::path AssetsRoot();
  static void SetAssetsRoot(std::filesystem::path root);
};

}  // namespace engine
