// The real start-up scene "Initial" over the app fixture, with empty level
// scenes so the HUD's level flow can be followed on its own: boot through the
// loading screen, press the HUD's buttons as the player would, read its labels.
#pragma once
#include <memory>
#include <string>

#include "support/AppFixture.h"
#include "support/LocalHttpServer.h"

class UIManager;

namespace gapfill::test {

class StartupFixture : public AppFixture {
 protected:
  StartupFixture();

  // Opens "Initial" (fast ads unless settings were given already).
  void Open();
  // Opens "Initial" and steps until the first level scene is in.
  void Boot();
  // Stores a remote configuration for the next boot to read.
  void UseConfig(const std::string& json);
  // Serves a remote configuration that the services fetch over HTTP.
  void ServeConfig(const std::string& json);

  UIManager& hud();
  // The object of that name, shown or not (throws when there is none).
  engine::GameObject* Object(const std::string& name);
  std::string SceneName();
  std::string TextOf(const std::string& object);
  bool Shown(const std::string& object);
  // Clicks the button on the object, through its wired calls.
  void Click(const std::string& object);
  // Steps until the active scene has this name; false after `seconds`.
  bool WaitForScene(const std::string& name, float seconds = 10);

 private:
  std::unique_ptr<LocalHttpServer> configServer_;
};

}  // namespace gapfill::test
