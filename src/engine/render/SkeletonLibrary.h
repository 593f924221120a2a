// Skeletons by name, registered by art code (procedurally at start-up or from
// generated files). Components hold the data shared, so re-registering a name
// affects components that look it up afterwards only.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SkeletonData.h"

namespace engine {

class SkeletonLibrary {
 public:
  static SkeletonLibrary& Get();
  // Adds or replaces the skeleton under data.name.
  void Register(SkeletonData data);
  std::shared_ptr<const SkeletonData> Find(std::string_view name) const;
  void Remove(std::string_view name);
  void Clear();
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> skeletons_;
};

}  // namespace engine
