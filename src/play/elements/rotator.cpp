/*
 * Adds a small turn to the local rotation on each update, scaled by elapsed time so that the frame
 * rate does not set the speed.
 */
#include "play/elements/rotator.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace vx {

void Rotator::Awake() { WantUpdate(); }

void Rotator::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime());
  if (dt <= 0) return;
  Transform& t = transform();
  t.SetLocalRotation(t.localRotation() * Quat::Euler(Vec3{15, 30, 45} * dt));
}

}  // namespace vx
