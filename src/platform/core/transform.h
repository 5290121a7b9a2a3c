#pragma once
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace vx {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(const Vec3& p) { local_position_ = p; }
  Quat localRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quat& q) { local_rotation_ = q.Normalized(); }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(const Vec3& s) { local_scale_ = s; }
  Vec3 localEulerAngles() const { return local_rotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
  /// World scale, ignoring rotation shear (product of the local scales up the chain).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  void Translate(const Vec3& world_delta) { SetPosition(position() + world_delta); }
  /// Rotates by degrees about a local axis.
  void Rotate(const Vec3& local_axis, float degrees) {
    SetLocalRotation(local_rotation_ * Quat::AngleAxis(degrees, local_axis));
  }

  Mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const { return localToWorldMatrix().TransformPoint(local); }
  Vec3 InverseTransformPoint(const Vec3& world) const {
    return localToWorldMatrix().Inverse().TransformPoint(world);
  }

  Transform* parent() const { return parent_; }
  /// Re-parents; with keep_world the world position, rotation and scale stay the same.
  void SetParent(Transform* parent, bool keep_world = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  /// A direct child by name, or a path of names separated by '/' (each a direct child).
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

 private:
  GameObject& owner_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace vx
