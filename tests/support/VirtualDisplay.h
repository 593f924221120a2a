// A private X display for window tests: starts Xvfb on a free display number,
// points DISPLAY at it, and stops it (and puts DISPLAY back) when it goes.
// With a window manager (openbox) its windows are framed, as on a desktop.
#pragma once
#include <sys/types.h>

#include <string>

namespace gapfill::test {

class VirtualDisplay {
 public:
  // `screen`: WIDTHxHEIGHTxDEPTH of its one screen.
  explicit VirtualDisplay(const std::string& screen = "1280x1024x24", bool windowManager = false);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  // Why the display could not start, for the skip message.
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }
  // Destroys the top window titled `title` (or the first of that title in
  // the tree) as a tool outside the game would (xdotool windowclose), once
  // it is there: false when none came within `seconds` (or no Xlib here).
  bool DestroyWindow(const std::string& title, double seconds);

 private:
  void StartWindowManager();
  pid_t pid_ = -1;
  pid_t wmPid_ = -1;
  std::string display_;
  std::string error_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Skips the test with the reason when no virtual display can be had.
#define GAPFILL_REQUIRE_DISPLAY(vd) \
  if (!(vd).ok()) GTEST_SKIP() << "no virtual X display (" << (vd).error() << ")"

}  // namespace gapfill::test
