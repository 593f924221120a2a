/*
 * Holds the one shared table of sprites by name and raises its revision on each registration,
 * clearing or successful removal, so a reader can compare numbers instead of entries.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>

namespace engine {

SpriteLibrary& SpriteLibrary::Get() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::Register(const std::string& name, SpriteInfo info) {
  auto it = sprites_.find(name);
  // The caller's version is overwritten: replacing version 3 gives 4, while a name registered
  // again after Remove or Clear restarts at 1.
  info.version = it == sprites_.end() ? 1 : it->second.version + 1;
  sprites_.insert_or_assign(name, std::move(info));
  ++revision_;
}

const SpriteInfo* SpriteLibrary::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteLibrary::Remove(std::string_view name) {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) return;
  sprites_.erase(it);
  ++revision_;
}

void SpriteLibrary::Clear() {
  sprites_.clear();
  ++revision_;
}

std::vector<std::string> SpriteLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : sprites_) out.push_back(name);
  std::sort(out.begin(), out.end());  // in name order, whatever the table's
  return out;
}

}  // namespace engine
