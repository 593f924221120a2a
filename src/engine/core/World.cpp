#include "engine/core/World.h"

namespace engine {

World::~World() {
  if (current_ == this) current_ = nullptr;
}

}  // namespace engine
