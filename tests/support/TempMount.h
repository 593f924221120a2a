// A small tmpfs file system of its own on a fresh folder, for tests of a full
// disk and a read-only one. Mounting needs root: elsewhere ok() is false and
// the test skips itself with error().
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace gapfill::test {

class TempMount {
 public:
  explicit TempMount(size_t bytes);
  // Over a folder that exists (a fixture's data folder): what it held is
  // hidden until the unmount, and the folder stays.
  TempMount(size_t bytes, std::filesystem::path over);
  ~TempMount();  // unmounts, and removes a folder of its own
  TempMount(const TempMount&) = delete;
  TempMount& operator=(const TempMount&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  bool SetReadOnly(bool readOnly);
  // Writes a file until the file system is full; removing it frees the space.
  std::filesystem::path Fill();

 private:
  void Mount();
  std::filesystem::path path_;
  std::string options_;
  std::string error_;
  bool ownsFolder_ = true;
  bool mounted_ = false;
};

}  // namespace gapfill::test
