/*
 * Derives a mesh collider's world volume from its local center and size; both setters call
 * shapeChanged so that a stored volume gets refreshed.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/data/field_codec.h"
#include "platform/physics/box_collider.h"

namespace engine {

void MeshCollider::reflect(Fields<MeshCollider>& f) {
  f.field("center", &MeshCollider::center_).field("size", &MeshCollider::size_);
}

void MeshCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void MeshCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

WorldShape MeshCollider::worldShape() const {
  Bounds b = worldBoxBounds(transform(), center_, size_);
  // A box with an infinite or NaN bound becomes no shape at all.
  return b.isFinite() ? WorldShape::box(b) : WorldShape::none();
}

}  // namespace engine
