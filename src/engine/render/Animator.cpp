/*
 * Keeps the name of one current state and a clock of scaled game time for it. Play and OnEnable
 * restart the clock whenever they enter a state, and Update advances it.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

GF_COMPONENT_FIELDS(Animator)

bool Animator::HasState(std::string_view stateName) const {
  return std::find(states.begin(), states.end(), stateName) != states.end();
}

void Animator::Play(std::string_view stateName) {
  if (!HasState(stateName)) {
    Log::Error("Animator.Play: state '" + std::string(stateName) + "' not found on " +
               (gameObject() ? name() : std::string("?")));
    return;
  }
  if (current_ == stateName) return;
  current_.assign(stateName);
  stateTime_ = 0;
}

void Animator::OnEnable() {
  if (!current_.empty()) return;
  // A default that is not listed falls through to the first state; with none listed, the current
  // one stays empty.
  if (!defaultState.empty() && HasState(defaultState))
    current_ = defaultState;
  else if (!states.empty())
    current_ = states.front();
  stateTime_ = 0;
}

void Animator::Update() { stateTime_ += Time::deltaTime() * speed; }

}  // namespace engine
