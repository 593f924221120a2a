#include "analytics/AnalyticsComponents.h"

#include "analytics/AnalyticService.h"
#include "analytics/FirebaseManager.h"
#include "analytics/KestroHelper.h"
#include "analytics/Zentra/Services/AnalyticService.h"
#include "engine/ComponentRegistry.h"

void RegisterAnalyticsComponents() {
  auto& registry = engine::ComponentRegistry::Get();
  registry.Register<FirebaseManager>();
  registry.Register<AnalyticService>();
  registry.Register<KestroHelper>();
  registry.Register<Zentra::Services::AnalyticService>();
}
