/*
 * Holds the one process-wide registry, built on first use; Find searches by string_view without
 * building a string, thanks to the map's transparent std::less<>.
 */
#include "engine/core/MethodRegistry.h"

namespace engine {

const char* MethodArgKindName(MethodArgKind kind) { return EnumName(kind, "?").data(); }

MethodRegistry& MethodRegistry::Get() {
  static MethodRegistry registry;
  return registry;
}

const MethodRegistry::Method* MethodRegistry::Find(std::string_view qualifiedName) const {
  auto it = methods_.find(qualifiedName);
  return it == methods_.end() ? nullptr : &it->second;
}

}  // namespace engine
