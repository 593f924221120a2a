/*
 * Drives the start-up scene through the engine: Boot opens it and steps frames until a level scene
 * is active, then tests find objects by name, read their text or click them. The ASSERT checks
 * return only from the helper they stand in, so a test goes on after a failed Boot or Click unless
 * it looks for the failure itself.
 */
#include "support/StartupFixture.h"

#include "app/UIManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/ServicesSettings.h"

namespace gapfill::test {

StartupFixture::StartupFixture() {
  // Level1 to Level50 are registered with no objects, so entering one brings none of its own.
  for (int i = 1; i <= 50; ++i) engine().RegisterSceneText("Level" + std::to_string(i), R"({"objects":[]})");
  engine().SetScenesDir(std::string(GAPFILL_ASSETS_DIR) + "/scenes");
  UseAdSettings(R"({"initLatency": 0.1, "formats": {"interstitial": {"loadLatency": 0.2, "displayTime": 1},
                    "rewarded": {"loadLatency": 0.2, "displayTime": 1}}})");
}

void StartupFixture::Open() { LoadSceneFile(std::string(GAPFILL_ASSETS_DIR) + "/scenes/Initial.json"); }

void StartupFixture::Boot() {
  Open();
  // A name that begins with Level ends the wait, for example Level7, so the level number does not
  // matter.
  ASSERT_TRUE(StepUntil([&] { return SceneName().rfind("Level", 0) == 0; }, 20)) << "no level was entered";
  Step(2);  // the HUD comes on a frame later
}

void StartupFixture::UseConfig(const std::string& json) {
  store().SetString("CONFIG_FIREBASE_LOCAL", json);
  store().Flush();
}

void StartupFixture::ServeConfig(const std::string& json) {
  configServer_ = std::make_unique<LocalHttpServer>();
  // The handler holds its own copy of the text, since requests can arrive after this function has
  // returned.
  configServer_->server().Get("/config", [json](const httplib::Request&, httplib::Response& res) {
    res.set_content(json, "application/json");
  });
  ASSERT_TRUE(configServer_->Start());
  sdk::ServicesSettings settings;
  settings.configUrl = configServer_->Url("/config");
  StartServices(settings);
}

UIManager& StartupFixture::hud() { return *UIManager::Instance(); }
std::string StartupFixture::SceneName() { return engine().activeScene()->name(); }

engine::GameObject* StartupFixture::Object(const std::string& name) {
  // The persistent scene is searched first, so its object wins when both scenes hold the name; the
  // scene keeps ownership of the result.
  for (auto* scene : {engine().persistentScene(), engine().activeScene()})
    for (auto& go : scene->objects())
      if (go->name == name) return go.get();
  throw std::runtime_error("no object " + name);
}

std::string StartupFixture::TextOf(const std::string& object) {
  auto* t = Object(object)->GetComponent<engine::Text>();
  if (!t) throw std::runtime_error(object + " has no text");
  return t->text;
}

bool StartupFixture::Shown(const std::string& object) { return Object(object)->activeInHierarchy(); }

void StartupFixture::Click(const std::string& object) {
  engine::GameObject* go = Object(object);
  ASSERT_TRUE(go->activeInHierarchy()) << object << " is not shown";
  auto* button = go->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr) << object << " is not a button";
  button->Click();
}

bool StartupFixture::WaitForScene(const std::string& name, float seconds) {
  return StepUntil([&] { return SceneName() == name; }, seconds);
}

}  // namespace gapfill::test
