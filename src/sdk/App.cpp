/*
 * Answers the dependency check at once from the current settings, in an already finished task.
 */
#include "sdk/App.h"

#include "sdk/Services.h"

namespace sdk {

App& App::DefaultInstance() {
  static App app;
  return app;
}

Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
  return Task<DependencyStatus>::FromResult(Services::Current().settings().dependencyStatus);
}

}  // namespace sdk
