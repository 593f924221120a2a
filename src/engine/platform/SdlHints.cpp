#include "engine/platform/SdlHints.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

SdlHints& SdlHints::operator=(SdlHints&& other) noexcept {
  if (this != &other) {
    Restore();
    kept_ = std::move(other.kept_);
    other.kept_.clear();
  }
  return *this;
}

void SdlHints::Set(const char* name, const char* value) {
  const bool known = std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.name == name; });
  if (!known) {
    // SDL answers the environment's value where no hint was set: that one
    // stays the default, and is what a reset gives back.
    const char* before = SDL_GetHint(name);
    const char* env = SDL_getenv(name);
    Kept kept{name, std::nullopt};
    if (before && !(env && SDL_strcmp(before, env) == 0)) kept.value = before;
    kept_.push_back(std::move(kept));
  }
  SDL_SetHint(name, value);
}

void SdlHints::Restore() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (it->value)
      SDL_SetHint(it->name.c_str(), it->value->c_str());
    else
      SDL_ResetHint(it->name.c_str());
  }
  kept_.clear();
}

}  // namespace engine
