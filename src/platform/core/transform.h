#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// The hierarchy itself (parent and children) lives on GameObject. World position and rotation are
// kept once computed, until this object or one above it moves or is re-parented.
#include "platform/math/quat.h"
#include "platform/math/vec3.h"

namespace engine {

class GameObject;

enum class Space { World = 0, Self = 1 };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
  }
  Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
  void setLocalEulerAngles(Vec3 degrees) {
    localRotation_ = Quat::fromEuler(degrees);
    touch();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().toEuler(); }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
  // Scale in world space, ignoring skew from rotated non-uniform parents.
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Moves by `delta` along this object's own axes (Self) or the world axes (World).
  void translate(Vec3 delta, Space space = Space::Self);
  // Adds a rotation of `degrees` about a world axis.
  void rotateAroundWorldAxis(Vec3 axis, float degrees);

 private:
  friend class GameObject;
  void touch();  // tells the owner its placement changed
  // Drops the kept world values of this object and all below it (it moved, or its parent did).
  void forgetWorldPlacement();
  void noteKept() const;  // marks this object and those above it as holding kept values

  GameObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_ = Quat::identity();
  Vec3 localScale_ = Vec3::one();
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_ = Quat::identity();
  mutable bool positionKept_ = false;
  mutable bool rotationKept_ = false;
  mutable bool keptBelow_ = false;  // this object or one below it may hold kept values
};

}  // namespace engine
