/*
 * Tracks the current manager: the last one constructed, until that same one is destroyed.
 */
#include "engine/TweenManager.h"

namespace engine {
namespace {
TweenManager* current = nullptr;
}
TweenManager::TweenManager() { current = this; }
TweenManager::~TweenManager() {
  if (current == this) current = nullptr;
}
TweenManager* TweenManager::Current() { return current; }
void TweenManager::Update() {}
}  // namespace engine
