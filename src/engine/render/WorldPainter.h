// Draws what the main camera sees: sprites, skeleton parts and particles, in
// sorting order (then farther first, then scene order), tinted and faded by
// the fade groups above them. A skeleton whose object also has an animator
// shows the animation named after the animator's state (the bee).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Affine2D.h"
#include "engine/core/Assets.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class World;
class Camera;
class TextureAtlas;
class GameObject;

class WorldPainter {
 public:
  explicit WorldPainter(const TextureAtlas& atlas) : atlas_(atlas) {}
  void Draw(World& world, const Camera& camera, SpriteBatch& batch);

 private:
  struct Item {
    int order;
    float z;
    int sequence;
    const struct AtlasRegion* region;
    Quad quad;
  };
  void Add(const Sprite& sprite, int order, float z, const Affine2D& world, Vector2 size, Vector2 pivot,
           Color color);
  Vector2 ToDesign(Vector2 world) const;

  const TextureAtlas& atlas_;
  const Sprite spark_{"spark"};  // particles that name no sprite
  std::vector<Item> items_;
  Vector2 cameraPos_{};
  float pixelsPerUnit_ = 100;
  Vector2 screenCentre_{};
};

// The object's place in the world as one transform (position, rotation, scale).
Affine2D WorldMatrix(const GameObject* go);

}  // namespace engine
