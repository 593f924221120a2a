/*
 * Keeps one process-wide map from name to immutable, shared skeleton data. Replacing, removing or
 * clearing entries drops only the map's reference, so data a caller got from Find lives on while
 * it is held.
 */
#include "engine/render/SkeletonLibrary.h"

namespace engine {

SkeletonLibrary& SkeletonLibrary::Get() {
  static SkeletonLibrary library;
  return library;
}

void SkeletonLibrary::Register(SkeletonData data) {
  // Copied first, because data is moved from in the next statement.
  std::string name = data.name;
  skeletons_.insert_or_assign(std::move(name), std::make_shared<const SkeletonData>(std::move(data)));
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::Find(std::string_view name) const {
  auto it = skeletons_.find(name);
  return it == skeletons_.end() ? nullptr : it->second;
}

void SkeletonLibrary::Remove(std::string_view name) {
  auto it = skeletons_.find(name);
  if (it != skeletons_.end()) skeletons_.erase(it);
}

void SkeletonLibrary::Clear() { skeletons_.clear(); }

std::vector<std::string> SkeletonLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [name, data] : skeletons_) out.push_back(name);
  return out;
}

}  // namespace engine
