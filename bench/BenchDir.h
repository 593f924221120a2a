// A data folder for one benchmark on the same disk the game would use, not a
// RAM disk, so flushes pay for their fsync ($GAPFILL_BENCH_DIR, else the
// current folder). Removed with what is in it afterwards.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    const char* base = std::getenv("GAPFILL_BENCH_DIR");
    std::string pattern =
        (std::filesystem::path(base ? base : std::filesystem::current_path().string()) / "bench-data-XXXXXX")
            .string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
};
