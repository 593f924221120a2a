// Scripted pointer input as the frame loop sees it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/runtime/InputScript.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Vector2;

class InputScriptTest : public gapfill::test::HeadlessFixture {
 protected:
  // What a game reads each frame, while the script runs to its end.
  struct Frame {
    bool down, held, up;
    Vector2 at;
  };
  std::vector<Frame> Run(const std::string& text) {
    LoadSceneText(R"({"objects": []})");
    engine::InputScript script = engine::InputScript::Parse(text, "test.script");
    std::vector<Frame> frames;
    for (int i = 0; i < 600 && !script.finished(); ++i) {
      script.BeforeFrame(engine());
      Step();
      const engine::Input& in = engine().input();
      frames.push_back({in.pressedThisFrame(), in.held(), in.releasedThisFrame(), in.position()});
    }
    return frames;
  }
};

// A game moves what it drags while the pointer is held and lets go on the
// frame of the release: the last held frame must already be at Q.
TEST_F(InputScriptTest, DragReleasesAtItsEndPoint) {
  for (const char* duration : {"0.3", "0.05", "0"}) {
    SCOPED_TRACE(duration);
    const auto frames = Run(std::string("drag 10 20 110 220 ") + duration + "\n");
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(frames.front().down);
    EXPECT_EQ(frames.front().at, (Vector2{10, 20}));
    ASSERT_TRUE(frames.back().up);
    EXPECT_EQ(frames.back().at, (Vector2{110, 220}));
    const Frame& lastHeld = frames[frames.size() - 2];
    EXPECT_TRUE(lastHeld.held && !lastHeld.up);
    EXPECT_EQ(lastHeld.at, (Vector2{110, 220}));
  }
}

}  // namespace
