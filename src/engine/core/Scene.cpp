/*
 * Collects the scene's parentless objects by scanning all it owns, so roots keep creation order.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform()->parent()) roots.push_back(o.get());
  return roots;
}

}  // namespace engine
