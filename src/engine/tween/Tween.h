// A handle to one running tween, and the fluent way to start them:
//   Tween::Scale(block->transform(), {1, 1, 1}, 0.5f).SetId("select").OnComplete([] { ... });
// A tween eases its target from the value it has when the tween starts (after
// any delay) to the end value, over its duration in game (scaled) time. The
// default ease is Ease::OutQuad. A duration of zero or less puts the end value
// on the target at once, when the tween is created (or when its delay ends);
// its on-complete callback runs in the next tween step of the frame, so it can
// still be attached after creation. A tween whose target is destroyed stops
// without calling back. Handles are small values: copy them freely; a handle
// to a tween that has ended reads as inactive.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/tween/Ease.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  Tween() = default;  // refers to no tween

  // World position of a transform.
  static Tween Move(Transform* target, Vector3 to, float duration);
  static Tween MoveLocal(Transform* target, Vector3 to, float duration);
  static Tween Scale(Transform* target, Vector3 to, float duration);
  // A float member of `owner` (a fade group's alpha, an image's fill amount:
  // see UITween), read when the tween starts; stops when the owner is destroyed.
  static Tween Field(const Object* owner, float* field, float to, float duration);
  // Any float: `setter` receives the eased value each step. The tween stops
  // silently when `owner` (optional) is destroyed; without one it runs to the end.
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                     const Object* owner = nullptr);

  // Stops every tween with this id; with `complete`, each first jumps to its
  // end value and calls its on-complete. Returns how many were stopped.
  static int Kill(std::string_view id, bool complete = false);
  static int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
  // Stops every tween on this target (a transform, fade group, image or owner).
  static int KillTarget(const Object* target, bool complete = false);
  static bool IsTweening(std::string_view id);

  // Settings; each returns the handle so they chain. A handle to a tween that
  // has ended ignores them.
  Tween& SetId(std::string id);
  Tween& SetEase(Ease ease);
  // Waits this many seconds (of the tween's clock) before starting.
  Tween& SetDelay(float seconds);
  // Runs on unscaled time, so it moves while the game's time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  // Plays `loops` times in all (-1: for ever); Yoyo runs every other loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Stops this tween (see the static Kill for `complete`).
  void Kill(bool complete = false);
  // Jumps to the end value and calls back now.
  void Complete() { Kill(true); }
  float Elapsed() const;  // seconds into the current loop, delay excluded
  float Duration() const;

 private:
  friend class TweenManager;
  Tween(uint32_t manager, uint32_t slot, uint32_t generation)
      : manager_(manager), slot_(slot), generation_(generation) {}
  template <class F>
  void With(F&& f) const;  // runs f on the tween's entry when it is still running
  uint32_t manager_ = 0;   // serial of the manager that made it (0: none)
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
