#include "app/AppComponents.h"

#include "app/AudioManager.h"
#include "app/UIManager.h"
#include "engine/ComponentRegistry.h"

void RegisterAppComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AudioManager>();
  r.Register<UIManager>();
}
