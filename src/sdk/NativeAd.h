// One native ad: its texts and textures, and the scene objects that show
// them. The impression (one paid event) is counted once a registered object
// is on screen: at its registration when it is, or at the first frame it is.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "sdk/AdEvent.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/PaidValue.h"

namespace engine {
class GameObject;
}

namespace sdk {

class NativeAd {
 public:
  enum class Role { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser };

  NativeAd(std::string adUnitId, const FormatSettings& content);
  ~NativeAd();
  NativeAd(const NativeAd&) = delete;
  NativeAd& operator=(const NativeAd&) = delete;

  engine::Sprite GetIconTexture() const { return icon_; }
  engine::Sprite GetAdChoicesLogoTexture() const { return adChoices_; }
  const std::string& GetHeadlineText() const { return content_.headline; }
  const std::string& GetBodyText() const { return content_.body; }
  const std::string& GetCallToActionText() const { return content_.callToAction; }
  const std::string& GetAdvertiserText() const { return content_.advertiser; }
  const std::string& GetMediationAdapterClassName() const { return content_.adapterClassName; }

  // Main thread. False for none or after Destroy.
  bool RegisterIconImageGameObject(engine::GameObject* go) { return Register(Role::Icon, go); }
  bool RegisterAdChoicesLogoGameObject(engine::GameObject* go) { return Register(Role::AdChoicesLogo, go); }
  bool RegisterHeadlineTextGameObject(engine::GameObject* go) { return Register(Role::Headline, go); }
  bool RegisterCallToActionTextGameObject(engine::GameObject* go) { return Register(Role::CallToAction, go); }
  bool RegisterAdvertiserTextGameObject(engine::GameObject* go) { return Register(Role::Advertiser, go); }
  // The objects registered so far, in registration order (clicks, tests).
  std::vector<std::pair<Role, engine::GameObject*>> RegisteredObjects() const;

  AdEvent<const PaidValue&>& OnPaidEvent() { return s_->paid; }
  void Destroy();
  bool destroyed() const { return s_->destroyed; }

 private:
  struct State {
    std::atomic<bool> destroyed{false};
    AdEvent<const PaidValue&> paid;
    // Main thread only.
    std::vector<std::pair<Role, engine::Ref<engine::GameObject>>> registered;
    bool impressionCounted = false;
    bool watching = false;
  };
  bool Register(Role role, engine::GameObject* go);
  // Counts the impression when a registered object is shown; true once
  // there is nothing more to watch.
  static bool CountImpressionIfShown(const std::shared_ptr<State>& s, const PaidValue& paid);

  std::string adUnitId_;
  FormatSettings content_;
  engine::Sprite icon_, adChoices_;
  std::shared_ptr<State> s_;
};

}  // namespace sdk
