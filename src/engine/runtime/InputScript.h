// Timed pointer input for headless runs (--script FILE). One command a line;
// '#' starts a comment. Points are world x y, or @Name for the position of the
// first active object of that name (resolved when the command runs).
//   wait S              let S seconds of game time pass
//   press P | move P | release P
//   tap P               press, then release on the next frame
//   drag P Q [S]        press at P, move to Q over S seconds (default 0.3), release
//   waitfor @Name [S]   wait until an active object of that name exists (default 30 s)
//   screenshot FILE     save the picture of this frame as a PNG (a run in the window)
//   quit                end the run
// Layers may add commands (e.g. "ad close") with RegisterCommand.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  using Command = std::function<void(const std::vector<std::string>& args)>;
  // Finds where on the screen an object sits; the default goes through the main camera.
  using ScreenPointResolver = std::function<std::optional<Vector2>(GameObject*)>;

  // Throws ScriptError naming the line for anything it cannot parse.
  static InputScript Parse(const std::string& text, const std::string& file);
  static InputScript Load(const std::string& path);
  static void RegisterCommand(const std::string& name, Command command);
  static void SetScreenPointResolver(ScreenPointResolver resolver);
  // Where a script's points fall on the design screen: the first active object
  // of that name (none when there is none), or a world point.
  static std::optional<Vector2> ScreenPointOfObject(const std::string& name);
  static Vector2 ScreenPointOfWorld(Vector2 world);

  // Feeds the input of the coming frame. Throws ScriptError when a waitfor
  // runs out or a named object is missing.
  void BeforeFrame(Engine& engine);
  bool finished() const { return next_ >= steps_.size() && !dragging_ && !releasePending_; }
  bool quitRequested() const { return quit_; }
  // The files that screenshot steps of this frame asked for; the runner saves
  // the frame into each once it is drawn.
  std::vector<std::string> TakeScreenshots() { return std::exchange(screenshots_, {}); }

 private:
  struct Point {
    bool named = false;
    std::string name;
    Vector2 world;
  };
  struct Step {
    std::string op;
    std::vector<Point> points;
    float seconds = 0;
    std::vector<std::string> args;
    int line = 0;
  };
  Vector2 ScreenOf(const Point& p, const Step& s) const;
  std::string Where(const Step& s) const;

  std::string file_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  double waitUntil_ = -1;
  bool releasePending_ = false;
  Vector2 releaseAt_{};
  bool dragging_ = false;
  double dragStart_ = 0;
  float dragSeconds_ = 0;
  Vector2 dragFrom_{}, dragTo_{};
  bool quit_ = false;
  std::vector<std::string> screenshots_;
};

}  // namespace engine
