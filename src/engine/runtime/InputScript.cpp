/*
 * Turns a script text into a list of steps and plays them back as queued pointer input. Parse
 * checks the built-in commands' words up front, while object names are looked up only when their
 * step runs. BeforeFrame is called once ahead of each frame and goes on from where it stopped:
 * first a release still owed, then a drag under way, then further steps until one has to wait for
 * a frame. Registered commands and the screen point resolver are shared by all scripts.
 */
#include "engine/runtime/InputScript.h"

#include <fstream>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/InputFile.h"

namespace engine {
namespace {

// Made on first use, so a registration that runs during static initialization finds the map
// already built.
std::map<std::string, InputScript::Command>& Commands() {
  static std::map<std::string, InputScript::Command> commands;
  return commands;
}

InputScript::ScreenPointResolver& Resolver() {
  static InputScript::ScreenPointResolver resolver;
  return resolver;
}

// The whole word must be a number: for "1.5x" stof stops after 3 of 4 characters, so the result is
// false. Words with no number or one out of range make stof throw, which also gives false.
bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

void InputScript::RegisterCommand(const std::string& name, Command command) {
  // A second registration under the same name replaces the first. Parse tests the built-in names
  // before this map, so a command registered as "wait" is not reached.
  Commands()[name] = std::move(command);
}

void InputScript::SetScreenPointResolver(ScreenPointResolver resolver) { Resolver() = std::move(resolver); }

InputScript InputScript::Load(const std::string& path) {
  std::string why;
  auto text = InputFile::Read(path, why);
  if (!text) throw ScriptError(path + ": cannot read the script (" + why + ")");
  return Parse(*text, path);
}

InputScript InputScript::Parse(const std::string& text, const std::string& file) {
  InputScript script;
  script.file_ = file;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // The cut is made at the first '#' anywhere in the line, so object names and file names in a
    // script cannot contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    const std::string where = file + ":" + std::to_string(number) + ": ";
    Step step;
    step.op = w[0];
    step.line = number;
    // Index of the next unread word, moved on by the two lambdas below. For "drag 1 2 @Door 0.5"
    // it goes from 1 to 3, then 4, then 5, which is the end of the line.
    size_t at = 1;
    auto point = [&]() {
      Point p;
      if (at < w.size() && w[at][0] == '@') {
        p.named = true;
        p.name = w[at].substr(1);
        if (p.name.empty()) throw ScriptError(where + "an object name must follow '@'");
        ++at;
        return p;
      }
      if (at + 1 >= w.size() || !ParseFloat(w[at], p.world.x) || !ParseFloat(w[at + 1], p.world.y))
        throw ScriptError(where + "'" + step.op + "' needs a point: x y or @Name");
      at += 2;
      return p;
    };
    auto seconds = [&](float fallback, bool required) {
      if (at >= w.size()) {
        if (required) throw ScriptError(where + "'" + step.op + "' needs a number of seconds");
        return fallback;
      }
      float s = 0;
      if (!ParseFloat(w[at], s) || s < 0) throw ScriptError(where + "'" + w[at] + "' is not a number of seconds");
      ++at;
      return s;
    };
    // Each branch takes the words its command needs; whatever is left over is refused after the
    // chain.
    if (step.op == "wait") {
      step.seconds = seconds(0, true);
    } else if (step.op == "press" || step.op == "move" || step.op == "release" || step.op == "tap") {
      step.points.push_back(point());
    } else if (step.op == "drag") {
      step.points.push_back(point());
      step.points.push_back(point());
      step.seconds = seconds(0.3f, false);
    } else if (step.op == "waitfor") {
      Point p = point();
      if (!p.named) throw ScriptError(where + "'waitfor' needs @Name");
      step.points.push_back(p);
      step.seconds = seconds(30, false);
    } else if (step.op == "quit") {
    } else if (step.op == "screenshot") {
      if (at >= w.size()) throw ScriptError(where + "'screenshot' needs a file name");
      step.args.push_back(w[at++]);
    } else if (Commands().count(step.op)) {
      // A registered command gets its words unchecked, and moving the index to the end keeps the
      // check below from refusing them. The command must be registered before the script is
      // parsed, or its name counts as unknown.
      step.args.assign(w.begin() + 1, w.end());
      at = w.size();
    } else {
      throw ScriptError(where + "unknown command '" + step.op + "'");
    }
    if (at < w.size()) throw ScriptError(where + "unexpected '" + w[at] + "'");
    script.steps_.push_back(std::move(step));
  }
  return script;
}

std::string InputScript::Where(const Step& s) const { return file_ + ":" + std::to_string(s.line) + ": "; }

std::optional<Vector2> InputScript::ScreenPointOfObject(const std::string& name) {
  GameObject* go = Engine::Current()->Find(name);
  if (!go) return std::nullopt;
  // The resolver may decline an object by returning nothing; the object's world position then goes
  // through the camera.
  if (Resolver())
    if (auto screen = Resolver()(go)) return *screen;
  return ScreenPointOfWorld(go->transform()->position().xy());
}

Vector2 InputScript::ScreenPointOfWorld(Vector2 world) {
  if (Camera* cam = Camera::main()) {
    Vector3 screen = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {screen.x, screen.y};
  }
  // With no main camera the world coordinates are returned unchanged as screen coordinates.
  return world;
}

Vector2 InputScript::ScreenOf(const Point& p, const Step& s) const {
  if (!p.named) return ScreenPointOfWorld(p.world);
  auto screen = ScreenPointOfObject(p.name);
  if (!screen) throw ScriptError(Where(s) + "no active object named '" + p.name + "'");
  return *screen;
}

void InputScript::BeforeFrame(Engine& engine) {
  Input& input = engine.input();
  // The second half of a tap or drag takes this whole call, so the next step cannot start before
  // the following frame.
  if (releasePending_) {
    input.QueueRelease(releaseAt_);
    releasePending_ = false;
    return;
  }
  const double now = Time::timeAsDouble();
  if (dragging_) {
    // Share of the drag done so far: a 0.3 s drag begun at 2.0 is at 0.5 when the time is 2.15. A
    // duration of zero counts as finished, which also avoids dividing by it.
    float t = dragSeconds_ <= 0 ? 1.0f : static_cast<float>((now - dragStart_) / dragSeconds_);
    if (t >= 1) {
      // The last move gets a frame of its own: a release in the same frame
      // would let go where the pointer was a frame before.
      input.QueueMove(dragTo_);
      releaseAt_ = dragTo_;
      releasePending_ = true;
      dragging_ = false;
    } else {
      input.QueueMove(dragFrom_ + (dragTo_ - dragFrom_) * t);
    }
    return;
  }
  while (next_ < steps_.size()) {
    Step& s = steps_[next_];
    if (s.op == "wait") {
      // A negative value means no wait has begun. The end is fixed on the first visit and kept
      // over the frames: "wait 0.5" reached at 2.0 ends at 2.5.
      if (waitUntil_ < 0) waitUntil_ = now + s.seconds;
      // The small slack keeps a rounding error in the clock from costing one more frame.
      if (now + 1e-9 < waitUntil_) return;
      waitUntil_ = -1;
      ++next_;
      continue;
    }
    if (s.op == "waitfor") {
      if (waitUntil_ < 0) waitUntil_ = now + s.seconds;
      // Looked up before the time limit is tested, so an object that appears just as the limit
      // passes still counts.
      if (engine.Find(s.points[0].name)) {
        waitUntil_ = -1;
        ++next_;
        continue;
      }
      if (now > waitUntil_)
        throw ScriptError(Where(s) + "'" + s.points[0].name + "' did not appear within " +
                          std::to_string(s.seconds) + " s");
      return;
    }
    // Moves on before the step runs, since most branches below return and the next call must begin
    // with the following step.
    ++next_;
    if (s.op == "quit") {
      quit_ = true;
      return;
    }
    if (s.op == "screenshot") {
      screenshots_.push_back(s.args[0]);
      return;  // the picture of this frame, before any later step's input
    }
    if (s.op == "press") {
      input.QueuePress(ScreenOf(s.points[0], s));
      return;  // one pointer change per frame
    }
    if (s.op == "move") {
      input.QueueMove(ScreenOf(s.points[0], s));
      // A move does not end the frame's input: steps after it, such as a press, are queued for the
      // same frame.
      continue;
    }
    if (s.op == "release") {
      input.QueueRelease(ScreenOf(s.points[0], s));
      return;
    }
    if (s.op == "tap") {
      // The point is resolved once and kept, so the release lands where the press did even if the
      // object moves in between.
      releaseAt_ = ScreenOf(s.points[0], s);
      input.QueuePress(releaseAt_);
      releasePending_ = true;
      return;
    }
    if (s.op == "drag") {
      // Both ends are fixed at the press; a named target that moves during the drag is not
      // followed.
      dragFrom_ = ScreenOf(s.points[0], s);
      dragTo_ = ScreenOf(s.points[1], s);
      dragSeconds_ = s.seconds;
      dragStart_ = now;
      dragging_ = true;
      input.QueuePress(dragFrom_);
      return;
    }
    // Runs at once and lets the loop go on, so the next step may act in the same frame. Parse
    // accepted the step only because this name was registered, so the lookup finds it.
    Commands().at(s.op)(s.args);
  }
}

}  // namespace engine
