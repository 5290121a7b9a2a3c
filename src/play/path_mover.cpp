/*
 * Pauses a mover's PathFollower while something stands in its trigger and lets it drive on once
 * the trigger is clear. Entering colliders gather in pendingColliders; the first one also notes
 * the time and arms a timed ForcedResume, and the exit that empties the list resumes the follower.
 * When the timer finds the mover still held up, it drops the list and ignores new entries for
 * kIgnoreSeconds.
 */
#include "play/path_mover.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scheduler.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/collider.h"

namespace vx {

float PathMover::Now() const { return static_cast<float>(engine().time().time()); }

PathFollower* PathMover::Follower() const { return gameObject().GetComponent<PathFollower>(); }

PathMover* PathMover::GetPathMoverFromParent(Transform& transform) {
  Transform* t = &transform;
  // Tries the object itself, its parent and its grandparent, so a collider up to two levels below
  // the mover still finds it.
  for (int level = 0; level < 3 && t != nullptr; ++level, t = t->parent())
    if (PathMover* mover = t->gameObject().GetComponent<PathMover>()) return mover;
  return nullptr;
}

bool PathMover::IsCollidingWith(const Transform& other) const {
  for (const auto& ref : pendingColliders) {
    const Collider* c = ref.get();
    if (c == nullptr) continue;
    const Transform* t = &c->transform();
    for (int level = 0; level < 3 && t != nullptr; ++level, t = t->parent())
      if (t == &other) return true;
  }
  return false;
}

void PathMover::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Ball") || other.gameObject().name() == "Sensor" || ignoring) return;
  if (PathMover* mover = GetPathMoverFromParent(other.transform()))
    if (mover == this || mover->IsCollidingWith(transform())) return;  // the other one stopped first
  PathFollower* follower = Follower();
  if (follower == nullptr) return;
  pendingColliders.emplace_back(&other);
  if (pendingColliders.size() == 1) {
    lastCollisionTime = Now();
    engine().scheduler().AfterScaled(this, kForcedResumeSeconds, [this] { ForcedResume(); });
  }
  follower->Pause();
}

void PathMover::OnTriggerExit(Collider& other) {
  auto it = std::find_if(pendingColliders.begin(), pendingColliders.end(),
                         [&other](const Ref<Collider>& c) { return c.get() == &other; });
  if (it != pendingColliders.end()) pendingColliders.erase(it);
  std::erase_if(pendingColliders, [](const Ref<Collider>& c) { return !c; });  // destroyed meanwhile
  if (!pendingColliders.empty()) return;
  lastCollisionTime = Now();
  // A follower that something else has paused stays paused, even with the trigger clear.
  if (PathFollower* follower = Follower(); follower && !follower->pausedFromOutside()) follower->Resume();
}

void PathMover::ForcedResume() {
  std::erase_if(pendingColliders, [](const Ref<Collider>& c) { return !c; });
  // A timer armed for an earlier stop may fire during a later one; the later stop has moved
  // lastCollisionTime, so the old timer does nothing. The 1e-3 absorbs float rounding of the
  // elapsed time.
  if (pendingColliders.empty() || Now() - lastCollisionTime < kForcedResumeSeconds - 1e-3f) return;
  pendingColliders.clear();
  ignoring = true;
  engine().scheduler().AfterScaled(this, kIgnoreSeconds, [this] { ignoring = false; });
  if (PathFollower* follower = Follower()) follower->Resume();
}

}  // namespace vx
