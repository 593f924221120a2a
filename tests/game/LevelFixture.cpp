/*
 * Drives level scenes frame by frame: the constructor fills the skeleton library and resets the
 * game's static state, then a test loads a level, waits for play and drags blocks with simulated
 * pointer input. Play and PlayShipped only build a path; PlayFile does their loading, with the
 * current level and the HUD in place before the level scene. LoadLevelOnly bypasses that setup.
 * The accessors look their objects up on each call, so they need a loaded scene but keep no
 * pointer across loads.
 */
#include "LevelFixture.h"

#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonLibrary.h"
#include "game/Block.h"
#include "game/BoomEffect.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"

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

LevelFixture::LevelFixture() {
  // The three characters with every animation the game plays by name.
  for (const char* name : {"dog", "grandma", "mario"}) {
    engine::SkeletonData data;
    data.name = name;
    data.bones.push_back({"root"});
    for (const char* anim : {"idle", "idle2", "idle3", "idle_rush", "move", "move_rush", "lose", "lose2",
                             "lose_loop", "win", "win2"})
      data.animations.push_back({anim, 1.0f, {}});
    engine::SkeletonLibrary::Get().Register(std::move(data));
  }
  // Statics outlive a test, so a replay flag or test level left by an earlier one would otherwise
  // carry over into this one.
  GameManager::isReplay = false;
  GameManager::testLevel = -1;
  GameManager::lastCharPosition = {0, 0, 0};
  GameManager::lastCharScene.clear();
  GameManager::theme = Theme::Dog;
}

LevelFixture::~LevelFixture() { GameManager::isReplay = false; }

std::string LevelFixture::FixturePath(const std::string& fixture) {
  return std::string(GAPFILL_TEST_DIR) + "/game/fixtures/" + fixture + ".json";
}

void LevelFixture::Play(const std::string& fixture, int level) { PlayFile(FixturePath(fixture), level); }

// The number picks both the scene and the player level: 7 loads Level7.json and sets currentLevel
// to 7.
void LevelFixture::PlayShipped(int level) {
  PlayFile(engine().scenesDir() + "/Level" + std::to_string(level) + ".json", level);
}

void LevelFixture::PlayFile(const std::string& path, int level) {
  PlayerDataService::Instance()->currentLevel = level;
  // A second Play in the same test finds the HUD still there and loads no other.
  if (!UIManager::Instance()) LoadSceneText(kStartup, "Initial");
  // The HUD's level flow closes its popups before the next level.
  for (const char* popup : {"WinPopup", "FailPopup"})
    if (engine::GameObject* go = Find(popup)) go->SetActive(false);
  LoadSceneFile(path);
}

void LevelFixture::LoadLevelOnly(const std::string& fixture) { LoadSceneFile(FixturePath(fixture)); }

// A failed ASSERT leaves only this method, so the calling test carries on unless it checks for the
// failure itself.
void LevelFixture::WaitForPlay() {
  ASSERT_TRUE(StepUntil([&] { return gm().GameStart(); }, 10)) << "the walk-in never ended";
  StepSeconds(0.4f);  // the blocks scale in
}

GameManager& LevelFixture::gm() { return *engine().FindObjectOfType<GameManager>(); }
UIManager& LevelFixture::hud() { return *UIManager::Instance(); }
Block& LevelFixture::block(const std::string& name) { return *Find(name)->GetComponent<Block>(); }
HoldTile& LevelFixture::tile(size_t index) { return *gm().hold->tiles.at(index); }

engine::Vector3 LevelFixture::CellPos(const std::string& blockName, int cellIndex) {
  return block(blockName).transform()->GetChild(cellIndex)->position();
}

void LevelFixture::Drag(const std::string& blockName, int cellIndex, engine::Vector2 target,
                        int framesBeforeRelease) {
  Block& b = block(blockName);
  const engine::Vector3 press = CellPos(blockName, cellIndex);
  const engine::Vector3 root = b.position();
  // The held block keeps its root at the same offset from the pointer as at the press. With the
  // root at (2, 3), scale 0.8 and local (1, 0), the press is at (2.8, 3); for target (0.5, -0.5)
  // the pointer goes to (0.3, -0.5), the root to (-0.5, -0.5), and the full-size cell lands on the
  // target.
  const engine::Vector3 local = b.transform()->GetChild(cellIndex)->localPosition;
  Press(press.xy());
  Step();
  // Where the pointer must be for the cell to lie over the target at scale 1.
  const engine::Vector2 pointer{target.x - local.x - (root.x - press.x),
                                target.y - local.y - (root.y - press.y)};
  Move(pointer);
  // The extra frame lets the move be handled before the release, even when framesBeforeRelease is
  // 0.
  Step(1 + framesBeforeRelease);
  Release(pointer);
  Step(2);
}

// False for a missing object as well as a hidden one, and an inactive parent counts: TimeLabel is
// not shown while Countdown is off.
bool LevelFixture::Shown(const std::string& object) const {
  engine::GameObject* go = Find(object);
  return go && go->activeInHierarchy();
}

std::string LevelFixture::Anim(const std::string& skeleton) {
  for (auto* s : engine().FindObjectsOfType<engine::SkeletonAnimation>(true))
    if (s->gameObject()->name == skeleton) return s->state().CurrentName(0);
  return "";
}

}  // namespace gapfill::test
