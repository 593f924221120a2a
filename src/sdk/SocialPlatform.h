// The social platform: initialisation with a completion callback and a
// callback for when its own screens hide or show the game, and the report of
// an app activation, recorded in the event store (service "social").
// Callbacks run on the main thread.
#pragma once
#include <functional>
#include <memory>

#include "sdk/ServicesSettings.h"

namespace sdk {

class SocialPlatform {
 public:
  static constexpr const char* kService = "social";
  using InitDelegate = std::function<void()>;
  using HideHostDelegate = std::function<void(bool isGameShown)>;

  explicit SocialPlatform(const ServicesSettings& settings) : settings_(settings) {}
  static SocialPlatform& Current();

  bool IsInitialized() const { return state_->initialised; }
  // Initialises at the next dispatch (unless the settings make it fail), then
  // calls `onInitComplete`.
  void Init(InitDelegate onInitComplete, HideHostDelegate onHideHost);
  void ActivateApp();

  // The platform's own screen (a log-in or share dialog) covers the game and
  // goes away again.
  void ShowOwnScreen();
  void CloseOwnScreen();

 private:
  struct State {
    bool initialised = false;
    HideHostDelegate onHideHost;
  };
  const ServicesSettings& settings_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sdk
