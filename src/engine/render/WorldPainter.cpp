/*
 * Turns the drawable components of a world into one sorted list of quads and hands it to the
 * batch. Draw first takes the camera's position and zoom into members, since ToDesign and Add read
 * them for every item that follows. It then visits the drawables, and each sprite, skeleton part
 * or particle goes through Add, which looks up its atlas region and appends an item. Nothing
 * reaches the batch until all items are sorted, so the order of the visit matters only between
 * items of equal order and depth.
 */
#include "engine/render/WorldPainter.h"

#include <algorithm>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/core/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

namespace {
// WorldMatrix, and the object's depth from the same walk up its parents.
Affine2D Placed(const GameObject* go, float& z) {
  const Transform* t = go->transform();
  const Vector3 p = t->position(), s = t->lossyScale();
  z = p.z;
  return Affine2D::TRS({p.x, p.y}, t->rotation(), {s.x, s.y});
}
}  // namespace

Affine2D WorldMatrix(const GameObject* go) {
  float z = 0;
  return Placed(go, z);
}

Vector2 WorldPainter::ToDesign(Vector2 world) const {
  return {screenCentre_.x + (world.x - cameraPos_.x) * pixelsPerUnit_,
          screenCentre_.y + (world.y - cameraPos_.y) * pixelsPerUnit_};
}

// Appends one quad, or nothing when the atlas lacks the picture or the colour is all but
// transparent, which spares the sort and the batch. The sequence is the number of items kept so
// far. A negative size, as a flip gives, passes through with its sign.
void WorldPainter::Add(const Sprite& sprite, int order, float z, const Affine2D& world, Vector2 size,
                       Vector2 pivot, Color color) {
  const AtlasRegion* region = atlas_.Find(sprite);
  if (!region || color.a <= 0.002f) return;
  const Vector2 scale = world.Scale();
  Item item{order, z, static_cast<int>(items_.size()), region, {}};
  item.quad.centre = ToDesign(world.Apply({0, 0}));
  item.quad.size = {size.x * scale.x * pixelsPerUnit_, size.y * scale.y * pixelsPerUnit_};
  item.quad.pivot = pivot;
  item.quad.rotation = world.RotationDegrees();
  item.quad.color = color;
  items_.push_back(item);
}

void WorldPainter::Draw(World& world, const Camera& camera, SpriteBatch& batch) {
  items_.clear();
  const Vector3 cam = camera.transform()->position();
  cameraPos_ = {cam.x, cam.y};
  // orthographicSize is half the visible height in world units: a height of 1080 and a size of 5
  // give 1080 / 10 = 108 pixels a unit. The lower bound keeps a size of zero from dividing by
  // zero.
  pixelsPerUnit_ = static_cast<float>(Screen::height()) / (2 * std::max(0.01f, camera.orthographicSize));
  screenCentre_ = {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};

  world.ForEachDrawable([&](Component* c) {
    const DrawKind kind = c->drawKind();
    if (!c->isActiveAndEnabled()) return;
    GameObject* go = c->gameObject();
    if (kind == DrawKind::Sprite) {
      auto* sr = static_cast<SpriteRenderer*>(c);
      if (!sr->sprite) return;
      Color color = sr->color;
      color.a *= FadeGroup::EffectiveAlpha(go);
      Vector2 size, pivot;
      sr->Shape(size, pivot);
      if (sr->flipX) size.x = -size.x;
      if (sr->flipY) size.y = -size.y;
      float z = 0;
      const Affine2D placed = Placed(go, z);
      Add(sr->sprite, sr->sortingOrder, z, placed, size, pivot, color);
    } else if (kind == DrawKind::Skeleton) {
      auto* skel = static_cast<SkeletonAnimation*>(c);
      // The bee's animator states are drawn by the skeleton animations of the same names.
      if (auto* animator = go->GetComponent<Animator>(); animator && animator->isActiveAndEnabled()) {
        const std::string& state = animator->currentState();
        // The animation is set only when its name differs: setting it every frame would start it
        // over each time.
        if (!state.empty() && skel->state().CurrentName(0) != state)
          skel->state().SetAnimation(0, state, true);
      }
      const float alpha = FadeGroup::EffectiveAlpha(go);
      // All parts share the object's depth and sorting order, so their sequence alone keeps them
      // in the order ForEachPart gives.
      const float z = go->transform()->position().z;
      skel->ForEachPart([&](const SkeletonPart& part, const Affine2D& m, Vector2 size) {
        Color color{skel->color.r * part.color.r, skel->color.g * part.color.g, skel->color.b * part.color.b,
                    skel->color.a * part.color.a * alpha};
        Add(part.sprite, skel->sortingOrder, z, m, size, {0.5f, 0.5f}, color);
      });
    } else if (kind == DrawKind::Particles) {
      auto* ps = static_cast<ParticleSystem*>(c);
      if (ps->particleCount() == 0) return;
      const Sprite& sprite = ps->sprite ? ps->sprite : spark_;
      const float alpha = FadeGroup::EffectiveAlpha(go);
      const float z = go->transform()->position().z;
      for (const Particle& p : ps->particles()) {
        Color color = ps->ColorOf(p);
        color.a *= alpha;
        const float size = ps->SizeOf(p);
        // Particle positions are taken as world positions: the emitter's own transform lends only
        // its depth.
        Add(sprite, ps->sortingOrder, z, Affine2D::TRS(p.position, p.rotation, {1, 1}), {size, size},
            {0.5f, 0.5f}, color);
      }
    }
  });

  // Order 0 at z 5 comes before order 0 at z 1, and both before order 1 at z 9. Later items cover
  // earlier ones.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.sequence < b.sequence;
  });
  for (const Item& item : items_) batch.Draw(*item.region, item.quad);
}

}  // namespace engine
