// A state machine of named animation states, as the scene lists them (the
// bee's "BeeIdle" and "BeeAttack"). Play switches state; the time in the
// current state runs on game time times `speed`, for renderers and for code
// that waits for a state to have played. It enters `defaultState` (or the
// first listed) when it is enabled with no state yet.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  GF_COMPONENT(Animator)
 public:
  std::vector<std::string> states;
  std::string defaultState;
  float speed = 1;

  template <class V>
  void Fields(V& v) {
    v("states", states);
    v("defaultState", defaultState);
    v("speed", speed);
  }

  // Enters the state from its beginning; playing the current state again goes
  // on where it is. An unknown name logs an error and changes nothing.
  void Play(std::string_view stateName);
  bool HasState(std::string_view stateName) const;
  bool IsInState(std::string_view stateName) const { return current_ == stateName; }
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }

  void OnEnable() override;
  void Update() override;

 private:
  std::string current_;
  float stateTime_ = 0;
};

}  // namespace engine
