#include "LevelFixture.h"

#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "game/BoomEffect.h"

namespace gapfill::test {
namespace {

// What the start-up scene holds for play: the HUD with its idle hint, the
// sound manager and the explosion pool with the hand pointer.
const char* kStartup = R"({"objects": [
  {"name": "HUD", "components": [{"type": "UIManager", "directionalObj": "Hint", "failPopup": "FailPopup",
                                  "winPopup": "WinPopup", "txtTimeLimit": "TimeLabel", "addTimeBtn": "AddTime"}],
   "children": [{"name": "Hint"}, {"name": "FailPopup", "active": false, "components": [{"type": "FadeGroup"}]},
                {"name": "WinPopup", "active": false, "components": [{"type": "FadeGroup"}]},
                {"name": "Countdown", "active": false,
                 "children": [{"name": "TimeLabel", "components": [{"type": "Text"}]}]},
                {"name": "AddTime", "active": false}]},
  {"name": "Sound", "components": [{"type": "AudioManager"}]},
  {"name": "Booms", "components": [{"type": "BoomEffect", "hand": "Hand", "booms": ["Boom1", "Boom2"]}],
   "children": [{"name": "Hand", "active": false},
                {"name": "Boom1", "active": false, "components": [{"type": "ParticleSystem"}]},
                {"name": "Boom2", "active": false, "components": [{"type": "ParticleSystem"}]}]}
]})";

}  // namespace

void LevelFixture::Play(const std::string& fixture, int level) { PlayFile(FixturePath(fixture), level); }

void LevelFixture::PlayShipped(int level) {
  PlayFile(engine().scenesDir() + "/Level" + std::to_string(level) + ".json", level);
}

void LevelFixture::PlayFile(const std::string& path, int level) {
  PlayerDataService::Instance()->currentLevel = level;
  if (!UIManager::Instance()) LoadSceneText(kStartup, "Initial");
  // The HUD's level flow closes its popups before the next level.
  for (const char* popup : {"WinPopup", "FailPopup"})
    if (engine::GameObject* go = Find(popup)) go->SetActive(false);
  LoadSceneFile(path);
}

UIManager& LevelFixture::hud() { return *UIManager::Instance(); }

}  // namespace gapfill::test
