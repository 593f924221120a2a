/*
 * Turns key-framed bone animation into world-space matrices. Update only moves the clock in
 * state_; ComputePose starts from the setup pose, applies the tracks' current entries and chains
 * the results down the bone tree, and ForEachPart, which WorldBounds relies on, places the parts
 * on those bones. The vector ComputePose returns is a member that the next call overwrites, so
 * copy whatever must outlast it.
 */
#include "engine/render/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/SkeletonLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/core/Time.h"

namespace engine {

GF_COMPONENT_FIELDS(SkeletonAnimation)

AnimationState& SkeletonAnimation::state() {
  // Also runs when skeletonName changes, not just while data is absent, so assigning the field is
  // enough to switch skeletons at the next call.
  if (!state_.data() || state_.skeletonName() != skeletonName)
    state_.SetData(SkeletonLibrary::Get().Find(skeletonName), skeletonName);
  return state_;
}

void SkeletonAnimation::Awake() {
  AnimationState& s = state();
  if (!animationName.empty()) s.SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::Update() { state_.Update(Time::deltaTime() * timeScale); }

const std::vector<Affine2D>& SkeletonAnimation::ComputePose() {
  const SkeletonData* data = state().data();
  if (!data) {
    pose_.clear();
    return pose_;
  }
  local_.resize(data->bones.size());
  for (size_t i = 0; i < local_.size(); ++i)
    local_[i] = {data->bones[i].position, data->bones[i].rotation, data->bones[i].scale};
  for (int track = 0; track < state_.TrackCount(); ++track) {
    const TrackEntry* e = state_.GetCurrent(track);
    if (!e || !e->animation) continue;
    const float time = e->AnimationTime();
    for (const SkeletonTimeline& line : e->animation->timelines) {
      if (line.bone < 0 || static_cast<size_t>(line.bone) >= local_.size()) continue;
      const SkeletonBone& setup = data->bones[static_cast<size_t>(line.bone)];
      LocalBone& b = local_[static_cast<size_t>(line.bone)];
      const float v = line.Evaluate(time);
      switch (line.property) {
        case BoneProperty::Rotation:
          // Starts from the setup value, not from b, so when two tracks turn one bone the later
          // track replaces the earlier: setup 30 with 10 and then 5 ends at 35, not 45.
          b.rotation = setup.rotation + v;
          break;
        case BoneProperty::X:
          b.position.x = setup.position.x + v;
          break;
        case BoneProperty::Y:
          b.position.y = setup.position.y + v;
          break;
        case BoneProperty::ScaleX:
          b.scale.x = setup.scale.x * v;
          break;
        case BoneProperty::ScaleY:
          b.scale.y = setup.scale.y * v;
          break;
      }
    }
  }
  pose_.resize(local_.size());
  // Mirroring sits above the root bones, so the whole tree inherits it and the local values stay
  // unmirrored.
  const Affine2D root = Affine2D::TRS({0, 0}, 0, {flipX ? -1.0f : 1.0f, 1});
  for (size_t i = 0; i < local_.size(); ++i) {
    const LocalBone& b = local_[i];
    const Affine2D m = Affine2D::TRS(b.position, b.rotation, b.scale);
    const int parent = data->bones[i].parent;
    // The parent's matrix must already be in pose_, so only an earlier index counts; a bone naming
    // itself or a later one hangs from the root.
    const bool hasParent = parent >= 0 && static_cast<size_t>(parent) < i;
    pose_[i] = (hasParent ? pose_[static_cast<size_t>(parent)] : root) * m;
  }
  return pose_;
}

}  // namespace engine

namespace engine {

Affine2D SkeletonRootMatrix(const Transform* t) {
  const Vector3 p = t->position(), s = t->lossyScale();
  return Affine2D::TRS({p.x, p.y}, t->rotation(), {s.x, s.y});
}

Vector2 SkeletonPartSize(const SkeletonPart& part) {
  if (part.size.x != 0 || part.size.y != 0) return part.size;
  const SpriteInfo* info = SpriteLibrary::Get().Find(part.sprite.name);
  return info ? info->WorldSize() : Vector2{};
}

bool SkeletonAnimation::WorldBounds(Vector2& min, Vector2& max) {
  bool any = false;
  ForEachPart([&](const SkeletonPart&, const Affine2D& m, Vector2 size) {
    for (Vector2 c : {Vector2{-size.x / 2, -size.y / 2}, Vector2{size.x / 2, -size.y / 2},
                      Vector2{-size.x / 2, size.y / 2}, Vector2{size.x / 2, size.y / 2}}) {
      const Vector2 w = m.Apply(c);
      // The first corner seeds the box; when no part is drawn, min and max keep the caller's
      // values.
      if (!any) min = max = w;
      min = {std::min(min.x, w.x), std::min(min.y, w.y)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y)};
      any = true;
    }
  });
  return any;
}

}  // namespace engine
