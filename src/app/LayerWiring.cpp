/*
 * Puts app objects behind two lower-layer interfaces and gives the ad manager a callback for its
 * native refresh delay.
 */
#include "app/LayerWiring.h"

#include "ads/AdsMAXHelper.h"
#include "adtypes/IAdRevenueLog.h"
#include "analytics/FirebaseConfig.h"
#include "analytics/Kestro/KestroRevenueLog.h"
#include "app/AppLevelHost.h"
#include "app/GameServices.h"

void ConnectLayers() {
  LevelHost::Install(std::make_shared<AppLevelHost>());
  IAdRevenueLog::Install(std::make_shared<Kestro::KestroRevenueLog>());
  // The configuration in force; before start-up has read it, its defaults.
  AdsMAXHelper::NativeRefreshDelayProvider = [] {
    // Looked up at each call, not captured here: the configuration is still missing when a run
    // connects its layers.
    GameServices* services = GameServices::Instance();
    const FirebaseConfig* config = services ? services->FirebaseRemoteConfig() : nullptr;
    return config ? config->native_ad_refresh_after_display
                  : FirebaseConfig{}.native_ad_refresh_after_display;
  };
}
