// Runs the gapfill executable for whole-process tests and collects what it printed.
#pragma once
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

}  // namespace gapfill::test
