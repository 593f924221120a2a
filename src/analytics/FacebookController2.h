// Starts the social platform when created and reports the app's activation;
// the game is frozen while the platform's own screens cover it.
#pragma once
#include "engine/core/Component.h"

class FacebookController2 : public engine::Component {
  GF_COMPONENT(FacebookController2)
 public:
  template <class V>
  void Fields(V&) {}

  void Awake() override;
  void InitCallback();
  void OnHideHost(bool isGameShown);
};
