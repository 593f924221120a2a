// Social log-in and avatars: there is no social log-in on this platform, so
// nothing happens and nobody is logged in.
#pragma once
#include <functional>
#include <string>

#include "analytics/Zentra/Services/CallbackFromFacebook.h"
#include "engine/core/SingletonMono.h"
#include "engine/core/Assets.h"

namespace Zentra::Services {

class FacebookManager : public SingletonMono<FacebookManager> {
  GF_COMPONENT_NAMED(FacebookManager, "Zentra.Services.FacebookManager")
 public:
  template <class V>
  void Fields(V&) {}

  void Init() {}
  void FBLogin(std::function<void(CallbackFromFacebook)> callback) {}
  void GetFacebookAvatar(const std::string& uid,
                         std::function<void(std::string, engine::Sprite)> OnCallback) {}
  bool IsLogin() const { return false; }
};

}  // namespace Zentra::Services
