/*
 * Serves drawables from a list rebuilt only when marked stale, and stops a destroyed world from
 * staying reachable as the current one.
 */
#include "engine/core/World.h"

namespace engine {

World::~World() {
  if (current_ == this) current_ = nullptr;
}

void World::ForEachDrawable(const std::function<void(Component*)>& fn) const {
  if (drawablesStale_) {
    drawables_.clear();
    ForEachComponent([&](Component* c) {
      if (c->drawKind() != DrawKind::None) drawables_.push_back(c);
    });
    drawablesStale_ = false;
  }
  for (Component* c : drawables_) fn(c);
}

}  // namespace engine
