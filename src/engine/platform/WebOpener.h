// Opens a web address in the desktop's browser (Application.OpenURL of the
// game): only http and https addresses, handed to `xdg-open` as one argument
// of a spawned process, never through a shell. Tests replace the launcher.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class WebOpener {
 public:
  // Starts the opener for a checked address; true when it was started.
  using Launcher = std::function<bool(const std::string& url)>;

  // False, with an error logged, for an address that is refused or an opener
  // that cannot be started.
  static bool OpenURL(std::string_view url);
  // http:// or https:// with a host, and no spaces or control characters.
  static bool IsAcceptedURL(std::string_view url);

  // The current run's launcher (RunState); nullptr restores the platform's opener.
  static void SetLauncher(Launcher launcher);
  // The platform's opener: the desktop's (below), or a new tab in a browser.
  static bool OpenWithPlatform(const std::string& url);
  // The desktop opener: spawns `opener url` (found on PATH) and reaps it in
  // the background. Exposed for its test.
  static bool SpawnOpener(const std::string& opener, const std::string& url);
};

}  // namespace engine
