/*
 * Checks a web address and hands it to the launcher set for the run, or to the platform's opener
 * when none is set. The launcher is read and replaced under one lock.
 */
#include "engine/platform/WebOpener.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

// The run's launcher (a headless run's, a test's): locked, as a page may be
// opened from a service's callback.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

WebOpener::Launcher& RunLauncher() {
  static const RunValue<WebOpener::Launcher> launcher;
  return launcher.get();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasSchemePrefix(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (Lower(url[i]) != scheme[i]) return false;
  return true;
}

}  // namespace

bool WebOpener::IsAcceptedURL(std::string_view url) {
  size_t rest;
  if (HasSchemePrefix(url, "https://"))
    rest = 8;
  else if (HasSchemePrefix(url, "http://"))
    rest = 7;
  else
    return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  // A host must follow the scheme.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool WebOpener::OpenURL(std::string_view url) {
  if (!IsAcceptedURL(url)) {
    Log::Error("OpenURL: refused \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  // Copied under the lock but called after its release, so a launcher may itself call SetLauncher
  // or OpenURL without deadlock.
  Launcher launcher;
  {
    std::lock_guard lock(Lock());
    launcher = RunLauncher();
  }
  std::string address(url);
  return launcher ? launcher(address) : OpenWithPlatform(address);
}

void WebOpener::SetLauncher(Launcher launcher) {
  std::lock_guard lock(Lock());
  RunLauncher() = std::move(launcher);
}

}  // namespace engine
