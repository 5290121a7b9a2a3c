#pragma once
#include "platform/core/math.h"

namespace vx {

class Collider;
class GameObject;
class Rigidbody;

/// The first thing a ray met.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the collider's body, null for a static collider
  Vec3 point;                        // world space
  Vec3 normal;                       // surface normal at the point
  float distance = 0;                // from the ray's origin
};

}  // namespace vx
