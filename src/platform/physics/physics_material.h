#pragma once
#include <optional>
#include <string_view>

namespace vx {

/// Surface settings of a collider. Bullet combines two touching surfaces by multiplying their
/// frictions and their restitutions; rolling friction is weighted by the other's friction.
struct PhysicsMaterial {
  float friction = 0.5f;         // sliding friction coefficient
  float rollingFriction = 0.0f;  // resistance against rolling (balls slow down on a flat table)
  float spinningFriction = 0.0f; // resistance against spinning about the contact normal
  float restitution = 0.0f;      // bounciness, 0 (none) to 1 (elastic)

  bool operator==(const PhysicsMaterial&) const = default;

  /// A material resource ("PhysicsMaterials/Ball", JSON with the field names above). A missing
  /// or broken file gives nullopt and one warning; unknown keys are reported and ignored.
  static std::optional<PhysicsMaterial> Load(std::string_view resource_path);
  /// Negative values are clamped to 0, restitution to at most 1.
  PhysicsMaterial Sanitized() const;
};

}  // namespace vx
