#include "sdk/AppOpenAd.h"

namespace sdk {

void AppOpenAd::Load(std::string adUnitId, ScreenOrientation, const AdRequest& request,
                     Completion completion) {
  auto ad = std::make_shared<AppOpenAd>(std::move(adUnitId));
  // The pending load holds the ad until its completion hands it over.
  ad->LoadAd(request, [ad, completion = std::move(completion)](const std::optional<AdError>& error) {
    if (completion) completion(error ? nullptr : ad, error);
  });
}

}  // namespace sdk
