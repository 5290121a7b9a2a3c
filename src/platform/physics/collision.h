#pragma once
#include "platform/core/math.h"

namespace vx {

class Collider;
class GameObject;
class Rigidbody;

/// What a component is told about a contact (collision start, stay and end). The pointers name
/// the other side and stay valid for the whole notification (destruction is deferred).
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
  Vec3 point;                        // deepest contact point, world space (the last one for an end)
  Vec3 normal;                       // unit contact normal, pointing from the other collider to this one
  Vec3 relativeVelocity;             // the other's velocity minus this one's, as they met (before the step)
};

}  // namespace vx
