#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/motion/tween.h"

namespace vx {

class Engine;
class Object;
class Transform;

/// Creates and runs the engine's tweens. A tween plays from the frame it is created in, on the
/// clock it is set to (scaled game time unless told otherwise: it stands still while the time
/// scale is 0). Tweens on a transform die with its object; other tweens die with the owner given.
/// Tweens run in creation order, after the components' Update (fixed ones before each physics step
/// of the frame, whatever order the systems were created in).
class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine) : engine_(engine) {}

  /// Drives any value through a getter and a setter (a material's texture offset, a volume...).
  Tween To(std::function<float()> get, std::function<void(float)> set, float end, double duration,
           const Object* owner = nullptr);
  Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, double duration,
           const Object* owner = nullptr);
  Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, double duration,
           const Object* owner = nullptr);

  /// World position to target.
  Tween Move(Transform& transform, const Vec3& target, double duration);
  Tween LocalMove(Transform& transform, const Vec3& target, double duration);
  /// One coordinate of the local position to target, the others left free.
  Tween LocalMoveX(Transform& transform, float target, double duration);
  Tween LocalMoveY(Transform& transform, float target, double duration);
  Tween LocalMoveZ(Transform& transform, float target, double duration);
  /// World rotation to the given Euler angles (degrees), the short way round.
  Tween Rotate(Transform& transform, const Vec3& euler_degrees, double duration);
  Tween LocalRotate(Transform& transform, const Vec3& euler_degrees, double duration);
  /// Turns about its own axes by the given angles (degrees, any size: -360 is a full turn).
  /// With LoopType::Incremental each loop adds to the last.
  Tween RotateBy(Transform& transform, const Vec3& euler_degrees, double duration);

  /// An empty sequence that plays once filled (it starts counting from this frame).
  Sequence CreateSequence(const Object* owner = nullptr);

  /// Kills every tween of the owner (of a transform's object, or given as owner); answers how many.
  int Kill(const Object& owner, bool complete = false);
  /// Tweens playing or waiting, sequences counted once.
  size_t activeCount() const;

  void OnUpdate() override;
  void OnBeforeFixedStep(double step_seconds) override;

 private:
  Tween Add(std::shared_ptr<TweenCore> core, const Object* owner);
  void Run(TweenUpdate clock, double seconds);

  Engine& engine_;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

}  // namespace vx
