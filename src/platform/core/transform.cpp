/*
 * Stores only local values and derives world ones on demand by walking up the parents, so moving a
 * parent needs no update below it. The world setters go the other way, undoing the parent's
 * transform. Parent pointers and child lists mirror each other, and the destructor, SetParent and
 * SetSiblingIndex keep them in step.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace vx {

Transform::~Transform() {
  if (parent_) std::erase(parent_->children_, this);
  // The children become roots with their local values unchanged, which now count as world values.
  for (Transform* child : children_) child->parent_ = nullptr;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().TransformPoint(local_position_) : local_position_;
}

void Transform::SetPosition(const Vec3& p) {
  local_position_ = parent_ ? parent_->localToWorldMatrix().Inverse().TransformPoint(p) : p;
}

Quat Transform::rotation() const {
  return parent_ ? (parent_->rotation() * local_rotation_).Normalized() : local_rotation_;
}

void Transform::SetRotation(const Quat& q) {
  local_rotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale().Scaled(local_scale_) : local_scale_;
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Mat4::TRS(local_position_, local_rotation_, local_scale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetParent(Transform* parent, bool keep_world) {
  // The IsChildOf test refuses a descendant as parent, which would close a loop and make the
  // upward walks endless.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // Read before relinking, because these getters go through the old parent.
  Vec3 world_pos = position();
  Quat world_rot = rotation();
  Vec3 world_scale = lossyScale();
  owner_.engine().StructureChanged();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    SetPosition(world_pos);
    SetRotation(world_rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // World scale 6 under a parent of 2 gives local 3; with a parent scale near zero the world
    // value is kept undivided.
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    local_scale_ = {safe(world_scale.x, ps.x), safe(world_scale.y, ps.y), safe(world_scale.z, ps.z)};
  }
  owner_.SetActive(owner_.activeSelf());  // the hierarchy's activity may have changed
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<size_t>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  owner_.engine().StructureChanged();
  auto& list = parent_->children_;
  std::erase(list, this);
  // Clamped after the removal: moving A in [A, B, C] to 2 leaves [B, C] and gives [B, C, A].
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child of that name wins, with no return to a later namesake if the rest of the
    // path fails.
    for (Transform* child : current->children_)
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace vx
