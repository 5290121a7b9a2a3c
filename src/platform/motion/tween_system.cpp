/*
 * Builds tweens for values and transforms, and moves them on each frame or physics step. The
 * factory methods wrap a target in a core, and Add ties it to an owner and puts it in one shared
 * list. Run then walks that list once per clock, advances the cores set to that clock through
 * Goto, reports completions and finally drops the cores that are finished or were taken over by a
 * sequence. Callbacks may create or kill tweens at any point of a pass, which is why the list only
 * shrinks after the loop.
 */
#include "platform/motion/tween_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace vx {
namespace {

/// A float, Vec2 or Vec3 from its start to an end.
template <class T>
class ValueTween : public TweenCore {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}

 protected:
  // The getter is called here only; later changes made to the value from outside are overwritten
  // by the setter.
  void Begin() override { start_ = get_(); }
  void Apply(float p, int loop) override {
    const T to = relative ? start_ + end_ : end_;
    const T step = to - start_;
    if (loop_type == LoopType::Incremental) {
      // Each loop carries on from the end of the one before. From 2, relative by 5, halfway
      // through loop 2 this sets 2 + 5 * 2.5 = 14.5.
      set_(start_ + step * (static_cast<float>(loop) + p));
    } else {
      set_(p >= 1 ? to : start_ + step * p);  // the end lands exactly on the target
    }
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T end_;
  T start_{};
};

/// A rotation to a target, the short way (spherical interpolation).
class RotateToTween : public TweenCore {
 public:
  RotateToTween(Transform& t, bool local, const Vec3& euler) : t_(t), local_(local), end_(Quat::Euler(euler)) {}

 protected:
  void Begin() override { start_ = local_ ? t_.localRotation() : t_.rotation(); }
  // The loop number is not used: each loop covers the same arc between start and end.
  void Apply(float p, int) override {
    Quat q = Quat::Slerp(start_, end_, p);
    local_ ? t_.SetLocalRotation(q) : t_.SetRotation(q);
  }

 private:
  Transform& t_;
  bool local_;
  Quat end_, start_;
};

/// A turn about the object's own axes by angles of any size.
class RotateByTween : public TweenCore {
 public:
  RotateByTween(Transform& t, const Vec3& euler) : t_(t), delta_(euler) {}

 protected:
  void Begin() override { start_ = base_ = t_.localRotation(); }
  // Scales the angles instead of interpolating between two rotations, because a turn of -360 ends
  // where it began and would otherwise show no motion; here p = 0.5 gives -180.
  void Apply(float p, int loop) override {
    if (loop_type == LoopType::Incremental) {
      // Whole turns are added one by one: angles stay small, so precision does not drift.
      if (loop < base_loop_) {
        base_ = start_;
        base_loop_ = 0;
      }
      // Catches up on every loop passed since the last call: from base_loop_ 1 to loop 3 it adds
      // two turns. Normalizing keeps rounding errors from building up in the product.
      for (; base_loop_ < loop; ++base_loop_) base_ = (base_ * Quat::Euler(delta_)).Normalized();
      t_.SetLocalRotation(base_ * Quat::Euler(delta_ * p));
    } else {
      t_.SetLocalRotation(start_ * Quat::Euler(delta_ * p));
    }
  }

 private:
  Transform& t_;
  Vec3 delta_;
  // start_ stays as read in Begin, while base_ moves on by one turn per finished loop.
  Quat start_, base_;
  int base_loop_ = 0;
};

}  // namespace

// Without an owner the life token stays null and OwnerGone is never true, so the getter and setter
// must then stay usable for as long as the tween runs.
Tween TweenSystem::Add(std::shared_ptr<TweenCore> core, const Object* owner) {
  if (owner) core->owner = owner->life();
  tweens_.push_back(core);
  return Tween(std::move(core));
}

Tween TweenSystem::To(std::function<float()> get, std::function<void(float)> set, float end, double duration,
                      const Object* owner) {
  auto core = std::make_shared<ValueTween<float>>(std::move(get), std::move(set), end);
  core->duration = duration;
  return Add(std::move(core), owner);
}

Tween TweenSystem::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, double duration,
                      const Object* owner) {
  auto core = std::make_shared<ValueTween<Vec2>>(std::move(get), std::move(set), end);
  core->duration = duration;
  return Add(std::move(core), owner);
}

Tween TweenSystem::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, double duration,
                      const Object* owner) {
  auto core = std::make_shared<ValueTween<Vec3>>(std::move(get), std::move(set), end);
  core->duration = duration;
  return Add(std::move(core), owner);
}

// The lambdas hold the transform by reference; giving its object as owner is what stops them from
// being called once that object is being destroyed.
Tween TweenSystem::Move(Transform& t, const Vec3& target, double duration) {
  return To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, target, duration, &t.gameObject());
}

Tween TweenSystem::LocalMove(Transform& t, const Vec3& target, double duration) {
  return To([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, target, duration,
            &t.gameObject());
}

Tween TweenSystem::LocalMoveX(Transform& t, float target, double duration) {
  return To([&t] { return t.localPosition().x; },
            [&t](float x) {
              // The position is read afresh on each step, so tweens on the other coordinates can
              // run at the same time without undoing each other.
              Vec3 p = t.localPosition();
              t.SetLocalPosition({x, p.y, p.z});
            },
            target, duration, &t.gameObject());
}

Tween TweenSystem::LocalMoveY(Transform& t, float target, double duration) {
  return To([&t] { return t.localPosition().y; },
            [&t](float y) {
              Vec3 p = t.localPosition();
              t.SetLocalPosition({p.x, y, p.z});
            },
            target, duration, &t.gameObject());
}

Tween TweenSystem::LocalMoveZ(Transform& t, float target, double duration) {
  return To([&t] { return t.localPosition().z; },
            [&t](float z) {
              Vec3 p = t.localPosition();
              t.SetLocalPosition({p.x, p.y, z});
            },
            target, duration, &t.gameObject());
}

Tween TweenSystem::Rotate(Transform& t, const Vec3& euler, double duration) {
  auto core = std::make_shared<RotateToTween>(t, false, euler);
  core->duration = duration;
  return Add(std::move(core), &t.gameObject());
}

Tween TweenSystem::LocalRotate(Transform& t, const Vec3& euler, double duration) {
  auto core = std::make_shared<RotateToTween>(t, true, euler);
  core->duration = duration;
  return Add(std::move(core), &t.gameObject());
}

Tween TweenSystem::RotateBy(Transform& t, const Vec3& euler, double duration) {
  auto core = std::make_shared<RotateByTween>(t, euler);
  core->duration = duration;
  return Add(std::move(core), &t.gameObject());
}

// The system and the returned handle share one core, so tweens appended later are seen by Run.
// Fill it before the next pass on its clock: with no children and no delay its length is 0, and
// the first Goto would complete it.
Sequence TweenSystem::CreateSequence(const Object* owner) {
  Sequence s = Sequence::Create();
  Add(s.core(), owner);
  return s;
}

int TweenSystem::Kill(const Object& owner, bool complete) {
  int count = 0;
  // Completion callbacks may add tweens and reallocate the list, so the loop walks a copy, which
  // also keeps each core alive.
  auto snapshot = tweens_;
  for (auto& core : snapshot)
    if (!core->Finished() && !core->in_sequence && core->owner == owner.life()) {
      Tween(core).Kill(complete);
      ++count;
    }
  return count;
}

// Killed tweens stay in the list until the next Run, so they have to be filtered out here. Paused
// ones are counted.
size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
    return !c->Finished() && !c->in_sequence && !c->OwnerGone();
  }));
}

void TweenSystem::OnUpdate() {
  Run(TweenUpdate::Scaled, engine_.time().deltaTime());
  Run(TweenUpdate::Unscaled, engine_.time().unscaledDeltaTime());
}

// Advances by the length of the physics step, not by the frame time.
void TweenSystem::OnBeforeFixedStep(double step_seconds) { Run(TweenUpdate::Fixed, step_seconds); }

void TweenSystem::Run(TweenUpdate clock, double seconds) {
  // Tweens created while running (a completion that starts the next one) begin next time.
  const size_t count = tweens_.size();
  // New tweens go to the back and nothing is erased until the loop is over, so each index below
  // count stays valid.
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenCore> core = tweens_[i];  // a copy: callbacks may add tweens
    if (core->OwnerGone()) core->killed = true;  // its target is going: never touch it again
    if (core->in_sequence || core->Finished() || core->update != clock || core->paused) continue;
    // A setter or callback inside Goto may kill this very tween. Kill with complete has then
    // already reported the completion, so it must not be reported again.
    if (core->Goto(core->elapsed + seconds) && !core->killed) {
      // Set before the callback, so that a Kill called from inside it finds the tween finished and
      // returns at once.
      core->completed = true;
      if (core->on_complete) core->on_complete();
    }
  }
  // Handles still held elsewhere keep their core, and can go on asking for its state.
  std::erase_if(tweens_, [](const auto& c) { return c->in_sequence || c->Finished(); });
}

}  // namespace vx
