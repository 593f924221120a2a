// The testing aid behind the settings popup's access code: switches for
// interstitials, rewarded ads and the hand pointer, the ad inspector, and the
// level jump (UIManager.Goto).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}

class CheatPannel : public engine::Component {
  GF_COMPONENT(CheatPannel)
 public:
  engine::Ref<engine::Toggle> enableInterAds;
  engine::Ref<engine::Toggle> enableRewardAds;
  engine::Ref<engine::Toggle> enableHandReview;

  template <class V>
  void Fields(V& v) {
    v("enableInterAds", enableInterAds);
    v("enableRewardAds", enableRewardAds);
    v("enableHandReview", enableHandReview);
  }

  void Start() override;
  void AdInspector();
};
