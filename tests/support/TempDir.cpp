/*
 * Makes a uniquely named folder, removes it on destruction, and reads and writes whole files as
 * raw bytes.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace gapfill::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gapfill-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name only after this
  // call.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace gapfill::test
