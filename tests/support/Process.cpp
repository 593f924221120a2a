/*
 * Spawns the gapfill executable with its output and error streams sent to scratch files, which can
 * be read while it runs. A RunningGapfill keeps the pid until WaitFor reaps the child and stores
 * the exit code; after that, waits return the stored code and signals are dropped. RunGapfill
 * waits without a limit and reads both files before the destructor removes them.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "support/TempDir.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace gapfill::test {
namespace {
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The environment a spawned game gets: ours, with the default data folder
// moved into a scratch folder of this test process. A run without --data-dir
// would otherwise share the user's own folder with every other test run on
// the machine, and the one that finds it locked stops with "Another gapfill
// is running on the data folder".
std::vector<char*> ChildEnvironment() {
  // Both are static because the returned vector points into setting, and because all children of
  // this process share the one folder.
  static TempDir dataHome;
  static std::string setting = "XDG_DATA_HOME=" + dataHome.path().string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("XDG_DATA_HOME=")) env.push_back(*e);
  env.push_back(setting.data());
  env.push_back(nullptr);
  return env;
}
}  // namespace

RunningGapfill::RunningGapfill(const std::vector<std::string>& args) {
  static int counter = 0;
  // The pid separates test processes, the counter the runs within one.
  const auto base = std::filesystem::temp_directory_path() /
                    ("gapfill-proc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  outPath_ = base.string() + ".out";
  errPath_ = base.string() + ".err";

  std::vector<std::string> argvStore{GAPFILL_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argvStore, which must not change from here until the spawn.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, GAPFILL_BINARY, &actions, nullptr, argv.data(), ChildEnvironment().data()) != 0) {
    // A failed spawn counts as already ended with code -1, so the destructor neither signals nor
    // waits.
    pid_ = -1;
    exitCode_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

RunningGapfill::~RunningGapfill() {
  if (!exitCode_) {
    Signal(SIGKILL);
    // Reaps the killed child, which would otherwise stay behind as a zombie.
    WaitFor(-1);
  }
  std::error_code ec;
  std::filesystem::remove(outPath_, ec);
  std::filesystem::remove(errPath_, ec);
}

void RunningGapfill::Signal(int signal) {
  // Once a child is reaped the system may give its pid to another process, so a stored exit code
  // blocks the signal.
  if (pid_ > 0 && !exitCode_) ::kill(pid_, signal);
}

std::optional<int> RunningGapfill::WaitFor(double seconds) {
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    // Negative seconds block until the child ends; otherwise this polls every 5 ms, and 0 means a
    // single look.
    pid_t done = waitpid(pid_, &status, seconds < 0 ? 0 : WNOHANG);
    if (done == pid_) {
      // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    // A wait interrupted by a signal is tried again; other errors end it without a code.
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (seconds >= 0 && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (seconds >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string RunningGapfill::Out() const { return Slurp(outPath_); }
std::string RunningGapfill::Err() const { return Slurp(errPath_); }

ProcessResult RunGapfill(const std::vector<std::string>& args) {
  RunningGapfill run(args);
  ProcessResult result;
  result.exitCode = run.WaitFor(-1).value_or(-1);
  result.out = run.Out();
  result.err = run.Err();
  return result;
}

}  // namespace gapfill::test
