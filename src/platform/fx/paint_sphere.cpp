/*
 * Registers the sphere with the paint system while it is enabled, and forgets the last stamp on
 * both switches so that no streak joins two separate strokes.
 */
#include "platform/fx/paint_sphere.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/paint_system.h"

namespace engine {

void PaintSphere::reflect(Fields<PaintSphere>& f) {
  f.field("color", &PaintSphere::color_).field("opacity", &PaintSphere::opacity_).field("radius", &PaintSphere::radius_);
}

void PaintSphere::onEnable() {
  hasLast_ = false;
  world().system<PaintSystem>().addSphere(*this);
}

void PaintSphere::onDisable() {
  hasLast_ = false;
  world().system<PaintSystem>().removeSphere(*this);
}

}  // namespace engine
