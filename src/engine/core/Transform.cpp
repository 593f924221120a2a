/*
 * Keeps the tree of transforms and derives world values by walking up the parents at each call,
 * with nothing cached. The setters end in Changed(), which carries the news down the tree. World
 * setters convert to local values through the parent and then use the local setters.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

// Leaves the version and the active state alone; SetParent sees to both afterwards.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// Walks the watcher and child lists directly, so TransformChanged() must not add or remove
// watchers or children here.
void Transform::Changed() {
  ++version_;
  for (TransformWatcher* w : watchers_) w->TransformChanged();
  for (Transform* child : children_) child->Changed();
}

void Transform::Unwatch(TransformWatcher* w) { std::erase(watchers_, w); }

void Transform::SetLocalPosition(Vector3 local) {
  localPosition_ = local;
  Changed();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  Changed();
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  Changed();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before detaching, because both are derived through the old parent.
  Vector3 world = position();
  float worldRotation = rotation();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Changed();
  // Position and rotation are restored but scale is not: under a parent of scale 2 the object
  // looks twice as large as at the root.
  if (keepWorld) {
    SetPosition(world);
    SetRotation(worldRotation);
  }
  // The new parent may be inactive in the hierarchy, or the old one may have been; a root counts
  // as having an active parent.
  owner_->UpdateActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts places after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Scales, turns, then offsets, and passes the result up to the parent. With scale 2, rotation 90
// and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vector3 Transform::TransformPoint(Vector3 p) const {
  const float rad = localRotation_ * Mathf::Deg2Rad;
  const float c = std::cos(rad), s = std::sin(rad);
  Vector3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
  Vector3 local{scaled.x * c - scaled.y * s + localPosition_.x,
                scaled.x * s + scaled.y * c + localPosition_.y, scaled.z + localPosition_.z};
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in the opposite order, outermost parent first. An axis of zero scale
// cannot be undone and gives 0 instead of dividing by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = p - localPosition_;
  const float rad = -localRotation_ * Mathf::Deg2Rad;
  const float c = std::cos(rad), s = std::sin(rad);
  Vector3 r{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  Vector3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

float Transform::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Vector3 Transform::right() const {
  const float rad = rotation() * Mathf::Deg2Rad;
  return {std::cos(rad), std::sin(rad), 0};
}

}  // namespace engine
