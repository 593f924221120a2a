// The headless test fixture: an engine with the game's component types, a
// scene from a JSON text or file, frames stepped at a fixed rate, pointer
// input at world points, and the log lines written meanwhile.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Math.h"
#include "engine/core/RunState.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace gapfill::test {

// Registers the components of the layer under test and those below it; each
// test program defines it once (its folder's TestComponents.cpp). The
// fixture has registered the engine's own and made the test's run before it
// is called, so what it installs for the run ends with the test.
void RegisterTestComponents();

class HeadlessFixture : public ::testing::Test {
 private:
  // The test's run, made first and ended last: what the test and its fixtures
  // set for the run (the network, the seed, the log's settings, the layers'
  // links) ends with the test.
  engine::RunState run_;

 protected:
  HeadlessFixture();
  ~HeadlessFixture() override;

  engine::Engine& engine() { return *engine_; }
  void LoadSceneText(const std::string& text, const std::string& name = "Test");
  void LoadSceneFile(const std::string& path);
  // Steps n frames of dt seconds.
  void Step(int frames = 1, float dt = 1.0f / 60);
  // Steps until the predicate holds or `seconds` of game time pass; true when it held.
  bool StepUntil(const std::function<bool()>& done, float seconds, float dt = 1.0f / 60);
  void StepSeconds(float seconds, float dt = 1.0f / 60);

  // Pointer input at a world point through the main camera (or screen pixels without one).
  void Press(engine::Vector2 world);
  void Move(engine::Vector2 world);
  void Release(engine::Vector2 world);
  engine::Vector2 ScreenOf(engine::Vector2 world) const;
  // The UI: a press and a release at a screen point (a frame each), or on the
  // centre of a UI object found by name (false when no canvas shows it).
  void TapScreen(engine::Vector2 screen);
  bool TapUI(const std::string& objectName);
  std::optional<engine::Vector2> ScreenOfUI(const std::string& objectName) const;

  engine::GameObject* Find(const std::string& name) const;
  // Every call the engine made to the audio back end.
  engine::RecordingAudioBackend& sounds() { return *sounds_; }
  // A fresh folder for this test's store and recorded events.
  const std::filesystem::path& dataDir() const { return dataDir_; }

  engine::LogCapture logs;

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::RecordingAudioBackend* sounds_ = nullptr;
  std::filesystem::path dataDir_;
};

}  // namespace gapfill::test
