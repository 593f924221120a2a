#include "engine/EngineComponents.h"

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Rigidbody2D.h"

namespace engine {

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<Camera>();
  r.Register<BoxCollider2D>();
  r.Register<Rigidbody2D>();
}

}  // namespace engine
