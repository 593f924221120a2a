// Runs the gapfill executable for whole-process tests and collects what it printed.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace gapfill::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built gapfill with these arguments (no shell involved).
ProcessResult RunGapfill(const std::vector<std::string>& args);

// A gapfill started in the background, for tests that signal it while it runs.
class RunningGapfill {
 public:
  explicit RunningGapfill(const std::vector<std::string>& args);
  ~RunningGapfill();  // kills it if it still runs
  RunningGapfill(const RunningGapfill&) = delete;
  RunningGapfill& operator=(const RunningGapfill&) = delete;

  void Signal(int signal);
  // Waits at most `seconds` for it to end: its exit code (128 + the signal
  // when a signal ended it), or nullopt when it still runs.
  std::optional<int> WaitFor(double seconds);
  // What it printed so far.
  std::string Out() const;
  std::string Err() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string outPath_, errPath_;
};

}  // namespace gapfill::test
