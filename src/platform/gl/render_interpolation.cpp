/*
 * Records the poses of dynamic bodies at fixed steps and blends them into the matrices used for
 * drawing. OnInput refreshes the body list, OnFixedStep samples it, and after BeginRender empties
 * the matrix cache, WorldMatrix reads the result. Transforms themselves are never changed.
 */
#include "platform/gl/render_interpolation.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_time.h"
#include "platform/physics/rigidbody.h"

namespace vx {

void RenderInterpolation::OnInput() {
  bodies_.clear();
  for (Rigidbody* body : engine_.FindObjectsOfType<Rigidbody>())
    if (!body->isKinematic() && body->IsInWorld()) bodies_.push_back(&body->gameObject());
  // Bodies that stopped being dynamic drop their history.
  std::erase_if(tracks_, [this](const auto& kv) {
    for (GameObject* o : bodies_)
      if (o == kv.first) return false;
    return true;
  });
}

void RenderInterpolation::OnFixedStep(double step) {
  const double now = engine_.time().time();
  // Normally advances by one step, but snaps to the clock on the first call or when more than four
  // steps off, 0.08 s for a step of 0.02.
  if (!synced_ || std::fabs(now - fixed_time_) > 4 * step) fixed_time_ = now;  // a dropped backlog
  else fixed_time_ += step;
  synced_ = true;
  for (GameObject* o : bodies_) {
    Track& track = tracks_[o];
    track.recent.push_back({o->transform().position(), o->transform().rotation()});
    if (track.recent.size() > 2) track.recent.erase(track.recent.begin());
  }
}

// Both containers hold raw pointers, which would dangle after the object is gone.
void RenderInterpolation::OnObjectDestroyed(GameObject& object) {
  tracks_.erase(&object);
  std::erase(bodies_, &object);
}

float RenderInterpolation::alpha() const {
  if (!synced_) return 1;
  // A frame 0.005 s past the last step gives 0.005 / 0.02 = 0.25.
  const double a = (engine_.time().time() - fixed_time_) / GameTime::kFixedStep;
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

void RenderInterpolation::BeginRender() { matrices_.clear(); }

bool RenderInterpolation::Blended(const GameObject& object, Pose& out) {
  auto it = tracks_.find(&object);
  if (it == tracks_.end() || it->second.recent.empty()) return false;
  const Pose now{object.transform().position(), object.transform().rotation()};
  // The system may run before or after the physics step: the pose recorded at the last step is
  // either the one before it (blend from it) or the current one (blend from the one before).
  const auto& recent = it->second.recent;
  const Pose* from = &recent.back();
  if (from->position == now.position && from->rotation == now.rotation) {
    // The only recorded pose is the current one, so there is nothing to blend from.
    if (recent.size() < 2) return false;
    from = &recent.front();
  }
  if (Vec3::Distance(from->position, now.position) > kJumpDistance) return false;
  const float t = alpha();
  out.position = Vec3::Lerp(from->position, now.position, t);
  out.rotation = Quat::Slerp(from->rotation, now.rotation, t);
  return true;
}

// A child without its own blend is multiplied onto its parent's drawn matrix, so it follows a
// blended body at any depth. The cache means siblings compute a shared parent once per frame.
Mat4 RenderInterpolation::WorldMatrix(const Transform& transform) {
  auto cached = matrices_.find(&transform);
  if (cached != matrices_.end()) return cached->second;
  Mat4 m;
  Pose pose;
  if (Blended(transform.gameObject(), pose)) {
    m = Mat4::TRS(pose.position, pose.rotation, transform.lossyScale());
  } else if (transform.parent() != nullptr) {
    m = WorldMatrix(*transform.parent()) *
        Mat4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  } else {
    m = Mat4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  }
  matrices_.emplace(&transform, m);
  return m;
}

}  // namespace vx
