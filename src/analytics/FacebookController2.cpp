/*
 * Activates the app at once if the social platform is already initialized; otherwise starts it and
 * activates from the completion callback, if initialization succeeded.
 */
#include "analytics/FacebookController2.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/SocialPlatform.h"

GF_COMPONENT_FIELDS(FacebookController2)

void FacebookController2::Awake() {
  sdk::SocialPlatform& social = sdk::SocialPlatform::Current();
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // The callbacks may come after this component is gone, so they hold a Ref and test it before
  // use.
  engine::Ref<FacebookController2> self(this);
  social.Init(
      [self] {
        if (self) self->InitCallback();
      },
      [self](bool isGameShown) {
        if (self) self->OnHideHost(isGameShown);
      });
}

void FacebookController2::InitCallback() {
  sdk::SocialPlatform& social = sdk::SocialPlatform::Current();
  if (social.IsInitialized())
    social.ActivateApp();
  else
    engine::Log::Info("Failed to Initialize the Facebook SDK");
}

void FacebookController2::OnHideHost(bool isGameShown) {
  engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}
