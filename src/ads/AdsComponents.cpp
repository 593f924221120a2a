/*
 * Hands both ad component types to the single registry returned by ComponentRegistry::Get.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsMAXHelper.h"
#include "ads/TestAdmobAds.h"
#include "engine/core/ComponentRegistry.h"

void RegisterAdsComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AdsMAXHelper>();
  r.Register<TestAdmobAds>();
}
