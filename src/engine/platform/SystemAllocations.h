// Scope in which the leak checker of sanitizer builds looks away. The system's
// window and sound stacks (X11, D-Bus, the GL driver) keep allocations for the
// whole process and free some only at exit or never; they are not ours, and
// every other allocation stays checked.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

struct SystemAllocations {
#if defined(__SANITIZE_ADDRESS__)
  SystemAllocations() { __lsan_disable(); }
  ~SystemAllocations() { __lsan_enable(); }
#else
  // User-provided, so a scope object is not an unused variable in other builds.
  SystemAllocations() {}
  ~SystemAllocations() {}
#endif
  SystemAllocations(const SystemAllocations&) = delete;
  SystemAllocations& operator=(const SystemAllocations&) = delete;
};

}  // namespace engine
