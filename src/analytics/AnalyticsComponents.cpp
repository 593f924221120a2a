#include "analytics/AnalyticsComponents.h"

#include "analytics/FirebaseManager.h"
#include "engine/ComponentRegistry.h"

void RegisterAnalyticsComponents() {
  auto& registry = engine::ComponentRegistry::Get();
  registry.Register<FirebaseManager>();
}
