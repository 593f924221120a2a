// Dresses the level in its theme (house, goal building, character), drives the
// character's skeleton by animation name, and plays the win effect and the
// theme's own fail animation.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/sched/Routine.h"
#include "game/Theme.h"

namespace engine {
class ParticleSystem;
class Animator;
class SkeletonAnimation;
}  // namespace engine
class VisualState;
class CharacterTrigger;

// Init has to run before the animation methods, since they depend on the theme, the skeleton list
// and the variants it sets.
class ThemeManager : public engine::Component {
  GF_COMPONENT(ThemeManager)
 public:
  engine::Ref<VisualState> beginState;
  engine::Ref<VisualState> targetState;
  engine::Ref<VisualState> characterState;
  engine::Ref<CharacterTrigger> characterTrigger;
  // The character's root, handed out by women() and used as the bee's parent in the dog's fail
  // animation.
  engine::Ref<engine::Transform> charRoot;
  engine::Ref<engine::ParticleSystem> winEff;
  engine::Ref<engine::Animator> beeAnim;
  engine::Ref<engine::SkeletonAnimation> dogAnim;
  engine::Ref<engine::SkeletonAnimation> marioAnim;
  engine::Ref<engine::SkeletonAnimation> grandmaAnim;
  Theme theme = Theme::Dog;
  // Indexed by Theme value and overwritten by Init from the three skeleton references above, so an
  // authored value does not survive it.
  std::vector<engine::Ref<engine::SkeletonAnimation>> skeAanim;
  // Drawn once in Init and read by both MoveAnim and IdleAnim, so Mario's walk and idle stay in
  // the same style.
  bool mario_rush = false;
  // Also decides the fail clip: 3 selects the second lose animation, other values the first.
  int granmaIdle = 1;

  template <class V>
  void Fields(V& v) {
    v("beginState", beginState);
    v("targetState", targetState);
    v("characterState", characterState);
    v("characterTrigger", characterTrigger);
    v("charRoot", charRoot);
    v("winEff", winEff);
    v("beeAnim", beeAnim);
    v("dogAnim", dogAnim);
    v("marioAnim", marioAnim);
    v("grandmaAnim", grandmaAnim);
    v("theme", theme);
    v("skeAanim", skeAanim);
    v("mario_rush", mario_rush);
    v("granmaIdle", granmaIdle);
  }

  // Null when the matching state reference is unset, so callers must check.
  engine::Transform* house() const;
  engine::Transform* wc() const;
  engine::Transform* women() const { return charRoot.get(); }

  void Init(Theme newTheme, std::function<void(engine::GameObject*)> onTrigger);
  void SetAnim(const std::string& anim);
  void MoveAnim();
  void IdleAnim();
  void WinAnim();
  void Win(engine::Vector3 camPos);
  // A routine because Mario's fail has a timed second step; it has to be run by the scheduler to
  // get past the wait.
  engine::Routine DoAnimFail();
};
