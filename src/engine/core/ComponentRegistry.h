// Creates components by their registered type name, for scene files and copies.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& Get();

  template <class T>
  void Register() {
    factories_[std::string(T::kTypeName)] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Component> Create(const std::string& type) const;
  bool Has(const std::string& type) const { return factories_.count(type) > 0; }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace engine
