// Where the game's assets (scenes, configs, ad settings) are: the one place
// every platform asks, so a copied or installed game reads its own files.
#pragma once
#include <filesystem>
#include <string>

namespace engine {

class AssetsDir {
 public:
  // The first of: the installed layout beside the executable
  // (<exe>/../share/games/gapfill/assets, then <exe>/assets), the `setting` (the
  // GAPFILL_ASSETS environment variable), the folder built in. A candidate
  // counts when it holds a "scenes" folder; the built-in one is returned as
  // it is, so a missing folder is reported by whoever reads from it.
  static std::filesystem::path Find(const std::filesystem::path& executable, const std::string& setting,
                                    const std::filesystem::path& builtIn);
  // The same for this process (its executable, $GAPFILL_ASSETS, the build's
  // assets folder).
  static std::filesystem::path ForThisProcess();
  // This process's executable, or empty where the platform cannot tell.
  static std::filesystem::path Executable();
};

}  // namespace engine
