#pragma once
// What a ray cast hit. The pointers are valid for the rest of the frame.
#include "platform/math/vec3.h"

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
  Vec3 point{};                      // world position where the ray enters the volume
  float distance = 0;                // world units from the ray's origin
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  int layer = 0;                     // that object's layer at the time of the cast
};

}  // namespace engine
