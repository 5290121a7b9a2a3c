#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace vx {

class Engine;
class Transform;
class GameObject;

/// Smooth motion between physics steps: the physics world moves dynamic bodies in fixed steps
/// of 0.02 s while frames come at the display's rate, so each frame draws a body between its pose
/// before and after the last step, by how far the frame is into the next step.
/// Kinematic bodies and everything else are drawn where their transform is.
class RenderInterpolation : public EngineSystem {
 public:
  explicit RenderInterpolation(Engine& engine) : engine_(engine) {}

  void OnInput() override;
  void OnFixedStep(double step) override;
  void OnObjectDestroyed(GameObject& object) override;

  /// The world matrix a transform is drawn with this frame (its body's pose blended, its
  /// children following it).
  Mat4 WorldMatrix(const Transform& transform);
  /// How far the frame is into the next fixed step (0 to 1).
  float alpha() const;
  /// Forgets cached matrices; the renderer calls it once before drawing a frame.
  void BeginRender();

  /// Moves longer than this in one step are jumps (a ball put back on the launch spot): not blended.
  static constexpr float kJumpDistance = 2.0f;

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  struct Track {
    std::vector<Pose> recent;  // poses seen at the last two fixed steps, newest last
  };
  bool Blended(const GameObject& object, Pose& out);

  Engine& engine_;
  std::vector<GameObject*> bodies_;  // dynamic bodies, refreshed every frame
  std::unordered_map<const GameObject*, Track> tracks_;
  std::unordered_map<const Transform*, Mat4> matrices_;
  double fixed_time_ = 0;
  bool synced_ = false;
};

}  // namespace vx
