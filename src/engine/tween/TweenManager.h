// Runs the tweens (move, scale, float members, floats) once per frame, in
// the tween step after the delayed calls. Tweens advance in the order they were
// created, so when two tweens drive the same value the newer one wins, and
// tweens completing in the same step call back in creation order. Storage is
// reused: a steady set of tweens allocates nothing per frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  static TweenManager* Current();

  void Update();
  // Tweens not yet ended.
  size_t ActiveCount() const;
  int Kill(std::string_view id, bool complete);
  int KillTarget(const Object* target, bool complete);
  void KillAll();

 private:
  friend class Tween;
  enum class Kind : uint8_t { MoveWorld, MoveLocal, Scale, Field, Float };
  struct Entry {
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool inUse = false;
    bool dead = false;      // ended; the slot is freed in the next step
    bool started = false;   // start value taken
    bool finished = false;  // at its end value, calling back in the next step
    bool unscaled = false;
    bool hasOwner = false;
    int loops = 1;
    int loopsDone = 0;
    uint32_t generation = 0;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Vector3 from{}, to{};
    const Object* target = nullptr;
    float* field = nullptr;  // Kind::Field: a member of target
    std::weak_ptr<char> life;
    std::string id;
    std::function<void()> onComplete;
    std::function<void(float)> setter;
  };

  // Starts a tween on the running manager; without one the end value is put at once.
  static Tween Launch(Kind kind, const Object* target, Vector3 to, float duration,
                      std::function<void(float)> setter = {}, Vector3 from = {}, float* field = nullptr);
  Tween Start(Kind kind, const Object* target, Vector3 to, float duration, std::function<void(float)> setter,
              Vector3 from = {}, float* field = nullptr);
  Entry* Find(const Tween& t);
  template <class F>
  void WithEntry(const Tween& t, F&& f) {
    if (Entry* e = Find(t)) f(*e);
  }
  bool TargetGone(const Entry& e) const;
  Vector3 ReadValue(const Entry& e) const;
  void WriteValue(size_t slot, Vector3 v);
  // Puts the end value on the target; true when the target still exists.
  void ApplyEnd(size_t slot);
  void Finish(size_t slot, bool callBack);
  void KillSlot(size_t slot, bool complete);
  void Release(size_t slot);

  uint32_t serial_;
  std::vector<Entry> slots_;
  std::vector<uint32_t> order_;  // live slots in creation order
  std::vector<uint32_t> free_;
};

}  // namespace engine
