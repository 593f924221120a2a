/*
 * Starts Xvfb, learns its display number through a pipe and points DISPLAY at it, then optionally
 * starts openbox and waits until it manages the screen. A failed step leaves its reason in error_
 * and display_ empty, which is what makes ok() false. The destructor stops whatever was started
 * and restores DISPLAY.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef GAPFILL_X11
#include <X11/Xlib.h>
#endif

extern char** environ;

namespace gapfill::test {
namespace {

// Starts `args` with its output to /dev/null and `closeInChild` closed
// there; -1 when it cannot be started.
pid_t Spawn(std::vector<std::string> args, int closeInChild = -1) {
  // The pointers lead into the by-value copy of args, which outlives the spawn call and gives the
  // mutable strings that argv needs.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t pid) {
  // kill with 0 or -1 would signal the whole process group or every process it may reach, so a pid
  // that was never set must not get there.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  // Waiting reaps the child, so no zombie is left and the process has really ended on return.
  waitpid(pid, &status, 0);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen, bool windowManager) {
  if (const char* d = std::getenv("DISPLAY")) {
    previous_ = d;
    hadPrevious_ = true;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // Xvfb picks a free display itself and writes its number to the pipe when ready.
  pid_ = Spawn(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
      fds[0]);
  // With the parent's copy of the write end closed, an Xvfb that exits early gives end-of-file at
  // once instead of a wait for the timeout.
  close(fds[1]);
  if (pid_ <= 0) {
    error_ = "Xvfb cannot be started; install it with scripts/install-deps.sh";
    close(fds[0]);
    return;
  }
  // Reading "99" and a newline gives number "99" and display_ ":99". The 10 second limit applies
  // to each byte, not to the whole number.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb started but reported no display";
    return;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  if (windowManager) StartWindowManager();
}

void VirtualDisplay::StartWindowManager() {
  // Openbox runs its start-up command once it manages the screen: windows
  // opened after that are framed.
  const std::filesystem::path ready = std::filesystem::temp_directory_path() /
                                      ("gapfill-wm-" + std::to_string(getpid()) + display_.substr(1));
  // A leftover file of the same name would end the wait below before openbox is ready. The name
  // joins process id and display number: process 4321 on ":99" uses gapfill-wm-432199.
  std::filesystem::remove(ready);
  wmPid_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.string()});
  // 1000 rounds of 10 ms give openbox about 10 seconds.
  for (int i = 0; i < 1000 && wmPid_ > 0 && !std::filesystem::exists(ready); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (std::filesystem::exists(ready)) {
    std::filesystem::remove(ready);
    return;
  }
  error_ = wmPid_ > 0 ? "openbox started but did not manage the screen"
                      : "openbox cannot be started; install it with scripts/install-deps.sh";
  // Clearing this makes ok() false although Xvfb still runs; both pids are kept for the destructor
  // to stop.
  display_.clear();
}

#ifdef GAPFILL_X11
namespace {
// The first window under `w` (itself included) titled `title`, or 0.
Window Titled(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  const bool match = XFetchName(d, w, &name) && name && title == name;
  if (name) XFree(name);
  if (match) return w;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  // The search goes depth first and ends at the first match, so a window's descendants are tried
  // before its next sibling.
  for (unsigned i = 0; i < count && !found; ++i) found = Titled(d, children[i], title);
  if (children) XFree(children);
  return found;
}
}  // namespace

bool VirtualDisplay::DestroyWindow(const std::string& title, double seconds) {
  Display* d = XOpenDisplay(display_.c_str());
  if (!d) return false;
  // A window that goes while the tree is walked is not an error of the test's.
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window w = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The tree is searched before the deadline is checked, so even 0 seconds gives one look.
  while (!(w = Titled(d, DefaultRootWindow(d), title)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (w) XDestroyWindow(d, w);
  // XSync sends the destroy request and waits until the server has handled it, so a late error
  // still meets the ignoring handler; Xlib's default one would exit the process.
  XSync(d, False);
  XCloseDisplay(d);
  XSetErrorHandler(previous);
  return w != 0;
}
#else
bool VirtualDisplay::DestroyWindow(const std::string&, double) { return false; }
#endif

VirtualDisplay::~VirtualDisplay() {
  // The window manager is a client of Xvfb, so it is stopped while its display still exists.
  Stop(wmPid_);
  Stop(pid_);
  if (hadPrevious_)
    setenv("DISPLAY", previous_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace gapfill::test
