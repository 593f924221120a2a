// The installation of the app on this device: an identifier generated once
// and kept in the store, and an authentication token that lives in memory
// only (it is a credential: never logged, never stored).
#pragma once
#include <mutex>
#include <string>

#include "sdk/ServicesSettings.h"
#include "sdk/Task.h"

namespace sdk {

class Installations {
 public:
  static constexpr const char* kIdKey = "services.installation_id";

  explicit Installations(const ServicesSettings& settings) : settings_(settings) {}
  static Installations& DefaultInstance();

  // The identifier, generated and stored on first use (main thread).
  std::string Id();
  Task<std::string> GetIdAsync();
  // A fresh token when `forceRefresh` or none was issued yet.
  Task<std::string> GetTokenAsync(bool forceRefresh);

 private:
  const ServicesSettings& settings_;
  std::mutex mutex_;
  std::string token_;
};

}  // namespace sdk
