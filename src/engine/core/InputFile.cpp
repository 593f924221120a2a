/*
 * Reads a whole regular file into memory, or says through `error` why it could not. The type and
 * size checks run on the open descriptor rather than on the path, so they describe the very file
 * that is then read. The result is set only at end of file, so a failure midway gives nullopt and
 * not a partial text.
 */
#include "engine/core/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::optional<std::string> InputFile::Read(const std::filesystem::path& path, std::string& error,
                                           size_t maxBytes) {
  // Shifting by 20 divides by 1048576 and rounds down, so 16777216 bytes reads as 16 MB.
  const std::string tooLarge = "larger than " + std::to_string(maxBytes >> 20) + " MB";
  // Non-blocking, so opening a pipe with no writer does not wait for one.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = tooLarge;
  } else {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal interrupted the call before any data came, so it is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        break;
      }
      if (n == 0) {
        text = std::move(bytes);
        break;
      }
      // The file may grow while it is read.
      if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
        error = tooLarge;
        break;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

}  // namespace engine
