/*
 * Hands the component types of the analytics layer to the engine's shared registry, one Register
 * call for each type.
 */
#include "analytics/AnalyticsComponents.h"

#include "analytics/ATTService.h"
#include "analytics/AnalyticService.h"
#include "analytics/AppFlyerController2.h"
#include "analytics/FacebookController2.h"
#include "analytics/FirebaseManager.h"
#include "analytics/KestroHelper.h"
#include "analytics/TestFireBaseController.h"
#include "analytics/TestLog.h"
#include "analytics/Zentra/Services/AnalyticService.h"
#include "analytics/Zentra/Services/FacebookManager.h"
#include "engine/core/ComponentRegistry.h"

// AnalyticService is registered twice under two scopes: the unqualified one is the global class,
// the other belongs to Zentra::Services. They are distinct types, so neither line is a duplicate.
void RegisterAnalyticsComponents() {
  auto& registry = engine::ComponentRegistry::Get();
  registry.Register<FirebaseManager>();
  registry.Register<AnalyticService>();
  registry.Register<Zentra::Services::AnalyticService>();
  registry.Register<KestroHelper>();
  registry.Register<AppFlyerController2>();
  registry.Register<TestFireBaseController>();
  registry.Register<FacebookController2>();
  registry.Register<Zentra::Services::FacebookManager>();
  registry.Register<ATTService>();
  registry.Register<TestLog>();
}
