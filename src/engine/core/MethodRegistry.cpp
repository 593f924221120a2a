/*
 * Holds the one registry the process shares, built on first use, and looks up methods in it by
 * qualified name. The map's transparent comparison lets a string_view be searched for without
 * building a string.
 */
#include "engine/core/MethodRegistry.h"

namespace engine {

const char* MethodArgKindName(MethodArgKind kind) {
  switch (kind) {
    case MethodArgKind::None:
      return "nothing";
    case MethodArgKind::Bool:
      return "a bool";
    case MethodArgKind::Int:
      return "an integer";
    case MethodArgKind::Float:
      return "a number";
    case MethodArgKind::Text:
      return "a text";
  }
  return "?";
}

MethodRegistry& MethodRegistry::Get() {
  static MethodRegistry registry;
  return registry;
}

const MethodRegistry::Method* MethodRegistry::Find(std::string_view qualifiedName) const {
  auto it = methods_.find(qualifiedName);
  return it == methods_.end() ? nullptr : &it->second;
}

}  // namespace engine
