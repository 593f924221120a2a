// The events file and its upload cursors as a previous run (or a damaged
// disk) left them: the input is split at its first NUL into the two files.
// The store opens them, reads, uploads a batch, records and prunes, as a run
// does; every event it reads back must be one the files held or it recorded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/storage/EventStore.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Text(data, size);
  const size_t split = input.find('\0');
  static const struct Dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("gapfill-fuzz-events-" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() { std::filesystem::remove_all(path); }
  } dir;
  const auto file = engine::EventStore::FileIn(dir.path);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << input.substr(0, split);
  std::ofstream(engine::EventStore::CursorFileFor(file), std::ios::binary | std::ios::trunc)
      << (split == std::string::npos ? std::string() : input.substr(split + 1));
  {
    engine::EventStore store(file);
    const uint64_t last = store.LastSequence();
    const auto pending = store.ReadPending("analytics", 10);
    for (const auto& r : pending)
      if (r.service != "analytics" || r.sequence <= store.UploadedThrough("analytics")) std::abort();
    engine::EventStore::UploadState state = store.Upload("analytics");
    if (!pending.empty()) state.through = pending.back().sequence;
    store.SaveUpload("analytics", state);
    if (store.Record("analytics", "event", "after") != last + 1) std::abort();
    store.PruneUploaded("analytics", 0);
    if (store.ReadAll().back().name != "after") std::abort();
  }
  size_t skipped = 0;
  engine::EventStore::ReadFile(
      file, [](engine::EventRecord&&) { return true; }, nullptr, &skipped);
  return 0;
}
