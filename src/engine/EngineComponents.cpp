#include "engine/EngineComponents.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<Camera>();
}

}  // namespace engine
