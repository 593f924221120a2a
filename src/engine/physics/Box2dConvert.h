// Our body types in Box2D's terms, for the physics code that talks to Box2D.
#pragma once
#include <box2d/box2d.h>

#include "engine/physics/Rigidbody2D.h"

namespace engine {

inline b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

}  // namespace engine
