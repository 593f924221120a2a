// A file's bytes mapped whole for reading, with no copy into a buffer first;
// empty when the file cannot be opened, is empty or is larger than `maxBytes`.
// `populate` maps every page at once (a file read through from start to end);
// without it a page comes in when it is first read (a font, read a glyph here
// and there, then costs only the pages it touches and no call per read).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace engine {

class MappedFile {
 public:
  MappedFile(const std::filesystem::path& file, uint64_t maxBytes, bool populate);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace engine
