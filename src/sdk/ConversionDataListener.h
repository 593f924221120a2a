// Receives the attribution service's install conversion data and app-open
// attribution, as JSON texts, on the main thread.
#pragma once
#include <string>

namespace sdk {

class ConversionDataListener {
 public:
  virtual ~ConversionDataListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

}  // namespace sdk
