// The 2D physics queries and settings the game calls, over the running
// engine's physics world.
//
// Point rule: the colliders that contain the point are reported, triggers
// included, edges counting as inside; switched-off colliders and colliders of
// inactive objects never are. When several contain it, the one nearest the
// camera wins (smallest world z, as the camera looks along +z), and among
// equals the one created last: scene files list objects back to front, and
// pieces made at run time (Instantiate) lie over the scenery. A block cell
// over a hold cell or the ground is therefore found first when it is listed
// after them or sits at a smaller z.
//
// Queries see the world as of the last physics step, plus colliders switched
// on since; call SyncTransforms first after moving colliders in the same frame.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Infinite casts stop this far from their origin.
  static constexpr float kMaxRayDistance = 10000;

  // With a zero direction (the camera looking straight along z) the collider
  // containing the origin; otherwise a collider containing the origin
  // (distance 0) or else the closest one the ray meets within `distance`.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity);
  // The collider containing the point, by the point rule; none if there is none.
  static Collider2D* OverlapPoint(Vector2 point);
  // Every collider containing the point, the winner of the point rule first.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point);

  static Vector2 gravity();  // (0, -9.81) unless set
  static void SetGravity(Vector2 g);
  // Brings bodies and shapes in line with the transforms now.
  static void SyncTransforms();
};

}  // namespace engine
