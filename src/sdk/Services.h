// The outside services of one run, set up from the services settings: the
// host makes one after opening the store and the event record, and it stays
// current until it goes. Before that the run's default set answers (no
// addresses; it ends with the run), so a service call never crashes.
#pragma once
#include <atomic>
#include <memory>

#include "sdk/ServicesSettings.h"

namespace sdk {

class RemoteConfig;
class Installations;
class Attribution;
class SocialPlatform;
class EventUploader;

class Services {
 public:
  // Starts the analytics upload when the settings name an address; uses the
  // current store and event record (engine::KeyValueStore / EventStore), and
  // sets the event record's bound (its retention).
  explicit Services(ServicesSettings settings = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  static Services& Current();

  const ServicesSettings& settings() const { return settings_; }
  RemoteConfig& remoteConfig() { return *remoteConfig_; }
  Installations& installations() { return *installations_; }
  Attribution& attribution() { return *attribution_; }
  SocialPlatform& social() { return *social_; }
  EventUploader* uploader() { return uploader_.get(); }
  // Main thread. The uploader may post every event recorded so far: the
  // store's numbering mark covers them (sdk/SequenceMark.h).
  void CoverRecorded();
  // What waits is posted at once, as the game goes out of sight.
  void PostNow();

  std::atomic<bool> collectionEnabled{true};
  std::atomic<bool> adRevenueStarted{false};

 private:
  ServicesSettings settings_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
  std::unique_ptr<Installations> installations_;
  std::unique_ptr<Attribution> attribution_;
  std::unique_ptr<SocialPlatform> social_;
  std::unique_ptr<EventUploader> uploader_;
  Services* previous_ = nullptr;
};

}  // namespace sdk
