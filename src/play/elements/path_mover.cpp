/*
 * Holds a mover still while something blocks its trigger. Entering colliders are collected in a
 * list and pause the PathFollower; when the last one leaves, the follower resumes. The first
 * blocker also starts a wait counted in physics steps, and FixedUpdate, which is switched on only
 * while a wait or an ignore period runs, ends it by calling ForcedResume.
 */
#include "play/elements/path_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/game_time.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace vx {

float PathMover::Now() const { return static_cast<float>(engine().time().time()); }

std::uint64_t PathMover::StepNow() const { return engine().System<PhysicsWorld>().stepCount(); }

// Rounds to the nearest step, because a plain cast could lose one when the division lands just
// below a whole number. With a step of 0.02 s, 4 s becomes 200 steps.
std::uint64_t PathMover::Steps(double seconds) {
  return static_cast<std::uint64_t>(std::llround(seconds / GameTime::kFixedStep));
}

PathFollower* PathMover::Follower() const { return gameObject().GetComponent<PathFollower>(); }

PathMover* PathMover::GetPathMoverFromParent(Transform& transform) {
  Transform* t = &transform;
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
  // Only a first blocker starts a wait; one that joins while another is still listed does not
  // extend it.
  if (pendingColliders.size() == 1) {
    lastCollisionTime = Now();
    last_collision_step_ = StepNow();
    forced_resume_at_.push_back(last_collision_step_ + Steps(kForcedResumeSeconds));
    WantFixedUpdate(true);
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
  last_collision_step_ = StepNow();
  if (PathFollower* follower = Follower(); follower && !follower->pausedFromOutside()) follower->Resume();
}

void PathMover::FixedUpdate() {
  // Runs before the step: the steps counted so far are the game time gone by.
  const std::uint64_t now = StepNow();
  if (ignoring && now >= ignore_until_) ignoring = false;
  // Each wait is the step count plus the same constant, so the list is already sorted and the
  // front is the next one due.
  while (!forced_resume_at_.empty() && now >= forced_resume_at_.front()) {
    forced_resume_at_.erase(forced_resume_at_.begin());
    ForcedResume();
  }
  if (!ignoring && forced_resume_at_.empty()) WantFixedUpdate(false);
}

void PathMover::ForcedResume() {
  std::erase_if(pendingColliders, [](const Ref<Collider>& c) { return !c; });
  const std::uint64_t now = StepNow();
  // Drops a wait that belongs to an earlier hold-up. Blocked at step 1000, clear at 1100 and
  // blocked again at 1150, the wait due at 1200 finds only 50 of 200 steps gone and returns; the
  // one due at 1350 acts.
  if (pendingColliders.empty() || now - last_collision_step_ < Steps(kForcedResumeSeconds)) return;
  pendingColliders.clear();
  ignoring = true;
  ignore_until_ = now + Steps(kIgnoreSeconds);
  if (PathFollower* follower = Follower()) follower->Resume();
}

}  // namespace vx
