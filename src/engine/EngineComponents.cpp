#include "engine/EngineComponents.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"

namespace engine {

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<Camera>();
  r.Register<FadeGroup>();
  r.Register<Image>();
}

}  // namespace engine
