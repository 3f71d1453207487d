// Ray casts against the joined volumes and those waiting to join.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace engine {


// Keeps the nearest hit over two sources: the swept boxes whose z range meets the ray's, then the
// volumes in joining_, whose shape is computed on the spot. Rejected input gives nullopt before
// syncChanges() runs; an infinite maxDistance is allowed.
std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  float length = direction.length();
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
  if (std::isnan(maxDistance) || maxDistance < 0) return std::nullopt;
  Vec3 d = direction / length;
  syncChanges();

  // With d.z zero, an infinite maxDistance would make the product NaN, so a ray level in z keeps a
  // range of one point.
  float zEnd = d.z == 0.0f ? origin.z : origin.z + d.z * maxDistance;
  float zMin = std::min(origin.z, zEnd);
  float zMax = std::max(origin.z, zEnd);

  int bestSlot = -1;
  float bestDistance = 0;
  std::uint32_t bestSerial = 0;
  auto consider = [&](int slot, const WorldShape& shape) {
    const Slot& s = slotAt(slot);
    if (!s.collider || s.object->isDestroyed() || !mask.contains(s.object->layer())) return;
    std::optional<float> t = raycastShape(shape, origin, d, maxDistance);
    if (!t) return;
    // Equal distances go to the lower serial, so the result does not depend on the order in which
    // the volumes are visited.
    if (bestSlot < 0 || *t < bestDistance || (*t == bestDistance && s.serial < bestSerial)) {
      bestSlot = slot;
      bestDistance = *t;
      bestSerial = s.serial;
    }
  };
  sweep_.forEachInZRange(zMin, zMax, [&](int slot) { consider(slot, slotAt(slot).shape); });
  for (auto [slot, serial] : joining_)
    if (holds(slot, serial)) consider(slot, slotAt(slot).collider->worldShape());
  if (bestSlot < 0) return std::nullopt;

  const Slot& s = slotAt(bestSlot);
  RaycastHit hit;
  hit.point = origin + d * bestDistance;
  hit.distance = bestDistance;
  hit.collider = s.collider;
  hit.gameObject = s.object;
  hit.layer = s.object->layer();
  return hit;
}

}  // namespace engine
