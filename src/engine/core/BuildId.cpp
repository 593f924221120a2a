/*
 * Finds the build ID of the running program in its own loaded ELF image and gives it as hex text.
 * The search goes through dl_iterate_phdr once, on the first call, and later calls return the kept
 * text. On other platforms, and under Emscripten, the text is empty.
 */
#include "engine/core/BuildId.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <elf.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

// The first object dl_iterate_phdr reports is the program itself.
int FromProgram(dl_phdr_info* info, size_t, void* out) {
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    const unsigned char* end = at + ph.p_memsz;
    // Names and descriptors are padded to four bytes, so a length of 5 takes 8 and a length of 20
    // stays 20.
    auto align4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      const unsigned char* desc = name + align4(note.n_namesz);
      if (desc + note.n_descsz > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        static const char kHex[] = "0123456789abcdef";
        for (size_t k = 0; k < note.n_descsz; ++k) {
          id += kHex[desc[k] >> 4];
          id += kHex[desc[k] & 15];
        }
        // A result other than zero stops dl_iterate_phdr.
        return 1;
      }
      at = desc + align4(note.n_descsz);
    }
  }
  return 1;  // only the program itself is looked at
}

}  // namespace

std::string BuildId() {
  static const std::string id = [] {
    std::string found;
    dl_iterate_phdr(FromProgram, &found);
    return found;
  }();
  return id;
}
#else
std::string BuildId() { return {}; }
#endif

}  // namespace engine
