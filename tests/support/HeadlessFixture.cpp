/*
 * Builds an engine on the test's own run, with recorded sound and a temporary data folder, and
 * advances it only when a test steps frames. Pointer calls turn world points into screen points
 * and just queue them, so a test steps afterwards to see their effect.
 */
#include "support/HeadlessFixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "engine/runtime/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/runtime/UILocator.h"

namespace gapfill::test {

HeadlessFixture::HeadlessFixture() {
  engine::Log::SetConsole(false);
  engine::RegisterEngineComponents();
  RegisterTestComponents();
  engine_ = std::make_unique<engine::Engine>(run_);
  auto audio = std::make_unique<engine::RecordingAudioBackend>();
  sounds_ = audio.get();
  engine_->SetAudioBackend(std::move(audio));
  std::random_device rd;
  // The process id and a random number keep test programs running side by side out of each other's
  // folders.
  dataDir_ = std::filesystem::temp_directory_path() /
             ("gapfill-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dataDir_);
}

HeadlessFixture::~HeadlessFixture() {
  // The engine goes before its folder does; the error_code overload keeps a failed removal from
  // throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void HeadlessFixture::LoadSceneText(const std::string& text, const std::string& name) {
  engine_->LoadSceneFromText(name, text);
}

void HeadlessFixture::LoadSceneFile(const std::string& path) {
  std::ifstream in(path);
  // A failed ASSERT leaves only this function: no scene is loaded, but the calling test runs on.
  ASSERT_TRUE(in) << "cannot read " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  engine_->LoadSceneFromText(std::filesystem::path(path).stem().string(), ss.str());
}

void HeadlessFixture::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

bool HeadlessFixture::StepUntil(const std::function<bool()>& done, float seconds, float dt) {
  // Rounds to the nearest frame: 0.4 s at 1/60 gives 24.5, cut to 24.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    engine_->Frame(dt);
  }
  // The loop checks before each frame, so the last frame's result is still unchecked here.
  return done();
}

void HeadlessFixture::StepSeconds(float seconds, float dt) {
  Step(static_cast<int>(seconds / dt + 0.5f), dt);
}

engine::Vector2 HeadlessFixture::ScreenOf(engine::Vector2 world) const {
  if (auto* cam = engine::Camera::main()) {
    auto s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  return world;
}

void HeadlessFixture::Press(engine::Vector2 world) { engine_->input().QueuePress(ScreenOf(world)); }
void HeadlessFixture::Move(engine::Vector2 world) { engine_->input().QueueMove(ScreenOf(world)); }
void HeadlessFixture::Release(engine::Vector2 world) { engine_->input().QueueRelease(ScreenOf(world)); }

void HeadlessFixture::TapScreen(engine::Vector2 screen) {
  engine_->input().QueuePress(screen);
  Step();
  engine_->input().QueueRelease(screen);
  Step();
}

std::optional<engine::Vector2> HeadlessFixture::ScreenOfUI(const std::string& objectName) const {
  return engine::UILocator::ScreenCentreOf(*engine_, objectName);
}

bool HeadlessFixture::TapUI(const std::string& objectName) {
  auto at = ScreenOfUI(objectName);
  if (!at) return false;
  TapScreen(*at);
  return true;
}

engine::GameObject* HeadlessFixture::Find(const std::string& name) const { return engine_->Find(name); }

}  // namespace gapfill::test
