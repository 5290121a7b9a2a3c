#pragma once

namespace vx {

class Engine;

/// A facility that takes part in the frame (physics, UI, tweens, audio...). Systems are owned by
/// the engine, created on first use, and called in the frame order of Engine::RunFrame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameStart() {}       // first in the frame (the input builds this frame's touches)
  virtual void OnInput() {}            // after the device's events were read
  virtual void OnUpdate() {}           // after the components' Update
  virtual void OnAfterUpdate() {}      // after every system's OnUpdate, before the fixed steps
  /// Once per fixed step, after the components' FixedUpdate and before any system's OnFixedStep:
  /// what moves on the step (fixed tweens) is in place before the physics steps, whatever order
  /// the systems were created in.
  virtual void OnBeforeFixedStep(double) {}
  virtual void OnFixedStep(double) {}  // after the components' FixedUpdate, once per fixed step
  virtual void OnAsync() {}            // after the scheduler and scene loads (network answers)
  virtual void OnLateUpdate() {}       // after the components' LateUpdate
  virtual void OnRender() {}
  virtual void OnEndFrame() {}          // after deferred destruction
  /// Runs before the object is deleted (drop every pointer to it or its components).
  virtual void OnObjectDestroyed(class GameObject&) {}
};

}  // namespace vx
