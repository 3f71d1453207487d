/*
 * Converts between local and world placement by walking up the parent chain. Setters store local
 * values and call touch(), which clears kept world values downward; a getter that keeps a value
 * flags its ancestors, so that this clearing can reach it.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace engine {

void Transform::touch() {
  owner_->noteChanged();
  forgetWorldPlacement();
}

void Transform::forgetWorldPlacement() {
  if (!keptBelow_) return;
  keptBelow_ = false;
  positionKept_ = false;
  rotationKept_ = false;
  for (GameObject* child : owner_->children()) child->transform().forgetWorldPlacement();
}

// Once an object holds a kept value, every object above it says so: a move of any of them then
// reaches it, and a move of an object with nothing kept below costs nothing.
void Transform::noteKept() const {
  for (const Transform* t = this; t && !t->keptBelow_; t = t->parent()) t->keptBelow_ = true;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 inParent = localPosition_ + localRotation_ * scaled(localScale_, local);
  Transform* p = parent();
  return p ? p->transformPoint(inParent) : inParent;
}

// A zero scale axis inverts to 0 instead of infinity, so a point under a flattened parent gets 0
// on that axis.
static Vec3 safeInverse(Vec3 s) {
  auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Transform* p = parent();
  Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
  return scaled(safeInverse(localScale_), localRotation_.inverse() * (inParent - localPosition_));
}

Vec3 Transform::position() const {
  if (positionKept_) return worldPosition_;
  Transform* p = parent();
  // The object's own scale and rotation play no part here. With an unrotated parent at x = 10,
  // scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
  worldPosition_ = p ? p->transformPoint(localPosition_) : localPosition_;
  positionKept_ = true;
  noteKept();
  return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
  Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
  touch();
}

Quat Transform::rotation() const {
  if (rotationKept_) return worldRotation_;
  Transform* p = parent();
  worldRotation_ = p ? (p->rotation() * localRotation_).normalized() : localRotation_;
  rotationKept_ = true;
  noteKept();
  return worldRotation_;
}

void Transform::setRotation(Quat world) {
  Transform* p = parent();
  localRotation_ = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
  touch();
}

Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? scaled(p->lossyScale(), localScale_) : localScale_;
}

void Transform::translate(Vec3 delta, Space space) {
  Vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  // A Self delta is rotated but not scaled, so its length is in world units even under a scaled
  // parent.
  setPosition(position() + worldDelta);
}

void Transform::rotateAroundWorldAxis(Vec3 axis, float degrees) {
  // Multiplying on the left applies the turn in world space; on the right it would be about the
  // object's own axis.
  setRotation(Quat::angleAxis(degrees, axis) * rotation());
}

}  // namespace engine
