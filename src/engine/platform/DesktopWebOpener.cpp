// The desktop's way to open an address: the desktop's opener, xdg-open.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/WebOpener.h"

extern char** environ;

namespace engine {

bool WebOpener::OpenWithPlatform(const std::string& url) { return SpawnOpener("xdg-open", url); }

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
