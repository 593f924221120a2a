// 2D physics over Box2D: bodies and colliders of the scene, the step, trigger
// contacts and point queries.
#pragma once

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  static PhysicsWorld* Current();
  // Moves the bodies by one step and reports trigger contacts that started.
  void Step(float dt);
};

}  // namespace engine
