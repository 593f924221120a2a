#include "engine/platform/WebOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  WebOpener::Launcher launcher;
};

State& Get() {
  static State s;
  return s;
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
  Launcher launcher;
  {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    launcher = s.launcher;
  }
  std::string address(url);
  return launcher ? launcher(address) : SpawnOpener("xdg-open", address);
}

void WebOpener::SetLauncher(Launcher launcher) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.launcher = std::move(launcher);
}

bool WebOpener::SpawnOpener(const std::string& opener, const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener gets no input from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = opener, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    Log::Error("OpenURL: cannot start " + opener + " (" + std::strerror(err) + ")");
    return false;
  }
  // The browser may take its time; the game does not wait for it, but the
  // process is reaped so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace engine
