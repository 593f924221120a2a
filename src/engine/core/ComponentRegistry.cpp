/*
 * Builds components from registered type names through one registry, made on first use and shared
 * by the whole process.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
  auto it = factories_.find(type);
  // An unregistered name gives null, not an exception.
  return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, f] : factories_) out.push_back(name);
  return out;
}

}  // namespace engine
