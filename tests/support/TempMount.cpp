/*
 * Mounts a size-limited tmpfs on a new folder or on one the caller names, and can make it
 * read-only or fill it. A failed constructor step leaves its reason in error_, which ok() tests,
 * while mounted_ and ownsFolder_ tell the destructor what to undo.
 */
#include "support/TempMount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace gapfill::test {

TempMount::TempMount(size_t bytes) : options_("size=" + std::to_string(bytes)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gapfill-mount-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = std::string("cannot make a folder: ") + std::strerror(errno);
    return;
  }
  // Set only once the folder exists, so after a failed mkdtemp the destructor finds an empty path
  // and removes nothing.
  path_ = pattern;
  Mount();
}

TempMount::TempMount(size_t bytes, std::filesystem::path over)
    : path_(std::move(over)), options_("size=" + std::to_string(bytes)), ownsFolder_(false) {
  Mount();
}

void TempMount::Mount() {
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) != 0) {
    error_ = std::string("cannot mount a tmpfs (root only): ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

TempMount::~TempMount() {
  // Comes before the removal, which then meets the plain folder; MNT_DETACH lets the unmount
  // succeed while files are still open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  if (ownsFolder_ && !path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool TempMount::SetReadOnly(bool readOnly) {
  // A remount replaces the mount's flags, so nosuid and nodev are given again to keep them.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
}

std::filesystem::path TempMount::Fill() {
  auto file = path_ / "filler";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return file;
  std::vector<char> block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last blocks, smaller than a whole one.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
  return file;
}

}  // namespace gapfill::test
