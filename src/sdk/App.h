// The app-services application: the dependency check that must pass before
// any other service is used. What it reports comes from the services settings
// (available unless they say otherwise).
#pragma once
#include <string>

#include "sdk/DependencyStatus.h"
#include "sdk/Task.h"

namespace sdk {

class App {
 public:
  static App& DefaultInstance();
  const std::string& Name() const { return name_; }
  static Task<DependencyStatus> CheckAndFixDependenciesAsync();

 private:
  std::string name_ = "[DEFAULT]";
};

}  // namespace sdk
