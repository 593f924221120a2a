// How the simulated ad network behaves: per format its fill rate, latency,
// failures, display time, reward and revenue, and the thread that delivers
// events. Read from an ad-network settings file (--ad-network FILE); the
// documented default is assets/ads/ad_network.json.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/AdFormat.h"
#include "sdk/PaidValue.h"

namespace sdk {

class AdNetworkSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormatSettings {
  double fillRate = 1.0;     // chance that a load fills, 0 to 1
  double loadLatency = 1.0;  // seconds from request to loaded or failed
  int failFirstLoads = 0;    // the first n loads of the format fail whatever the fill rate
  int failureCode = 3;
  std::string failureMessage = "No fill.";
  double showFailureRate = 0.0;
  int showFailureCode = 1;
  std::string showFailureMessage = "The ad could not be presented.";
  double displayTime = 5.0;  // seconds a full-screen ad stays up (headless it then closes)
  std::string rewardType = "coins";
  double rewardAmount = 1.0;
  int64_t revenueMicros = 1000;  // per impression
  std::string currency = "USD";
  PrecisionGrade precision = PrecisionGrade::Estimated;
  std::string adapterClassName;
  // Native and full-screen content.
  std::string headline = "Gapfill Test Ad";
  std::string body = "This is a test ad of the gapfill ad network.";
  std::string callToAction = "Install";
  std::string advertiser = "Gapfill Ads";
};

struct AdapterSettings {
  std::string name;
  bool ready = true;
  std::string description = "Ready";
};

struct AdNetworkSettings {
  bool eventsOnBackgroundThread = false;
  double initLatency = 0.5;
  int screenWidth = 360;  // density-independent pixels, for the adaptive banner size
  std::vector<AdapterSettings> adapters;
  int inspectorErrorCode = 0;  // non-zero: the inspector fails to open with this code
  std::string inspectorErrorMessage;
  double inspectorDisplayTime = 5.0;
  std::array<FormatSettings, 5> formats;

  FormatSettings& format(AdFormat f) { return formats[static_cast<size_t>(f)]; }
  const FormatSettings& format(AdFormat f) const { return formats[static_cast<size_t>(f)]; }

  // The built-in behaviour, the same as the shipped default file.
  static AdNetworkSettings Defaults();
  // Missing keys keep their defaults; unknown keys and bad values throw,
  // naming the source and the key.
  static AdNetworkSettings Parse(const std::string& jsonText, const std::string& source);
  static AdNetworkSettings LoadFile(const std::string& path);

  // The settings the run's network reads at each load and show; safe from any
  // thread. Each run starts from the defaults.
  static AdNetworkSettings Current();
  static void SetCurrent(AdNetworkSettings settings);
  // The current eventThread choice, without copying the settings (read each frame).
  static bool EventsOnBackgroundThread();
};

}  // namespace sdk
