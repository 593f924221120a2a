// The one place gameplay and UI report to analytics: level start and end,
// tutorials, screens, and ad shows. It is also the ad manager's revenue and
// placement handler, passing paid-ad reports on to the revenue tracker on the
// main thread.
#pragma once
#include <cstdint>
#include <string>

#include "adtypes/IAdPaid.h"
#include "engine/core/Component.h"
#include "engine/core/RunState.h"

class KestroHelper : public engine::Component, public IAdPaid {
  GF_COMPONENT(KestroHelper)
 public:
  static inline const engine::RunValue<std::string> lastScreen;

  template <class V>
  void Fields(V&) {}

  static void EnterLevel(int32_t level);
  static void LevelEnd(int32_t level, int32_t boostercount, bool success, int32_t playTime);
  static void TutorialBegin(const std::string& placement);
  static void TutorialEnd(const std::string& placement);
  static void LogScreenView(const std::string& screenName);
  static void LogLastScreen();
  static std::string GetNetworkName(const std::string& fullNetworkName, const std::string& defaultNetwork);

  void HandleAdPaidEvent(engine::Object* sender, const AdValue& adValue, AdType adType,
                         const std::string& adapter, AdsPlatform platform) override;
  void CachePlacement(const std::string& placement, AdType adType) override;
  void InterAds_Show(const std::string& placement) override;
  void RewardAds_Show(const std::string& placement) override;
};
