/*
 * Builds one looping tween sequence at Start from the bound distance and cycle time.
 */
#include "play/elements/barrier_hole_ai.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/motion/tween_system.h"

namespace vx {

void BarrierHoleAI::Bind(FieldBinder& b) {
  b.Field("MovementDelta", MovementDelta);
  b.Field("MovementTime", MovementTime);
}

void BarrierHoleAI::Start() {
  float cycle = MovementTime;
  // Written as a negated comparison so that NaN is caught along with zero and negative times.
  if (!(cycle > 0)) {
    Log::Warning("BarrierHoleAI: a cycle of " + std::to_string(MovementTime) + " s cannot be played; 2.8 s is used");
    cycle = 2.8f;
  }
  auto& tweens = engine().System<TweenSystem>();
  // Four equal moves fill a cycle: 2.8 s gives 0.7 s each.
  const double quarter = cycle / 4.0;
  sequence_ = tweens.CreateSequence(this);
  for (float z : {MovementDelta, 0.0f, -MovementDelta, 0.0f})
    sequence_.Append(tweens.LocalMoveZ(transform(), z, quarter));
  sequence_.SetLoops(-1, LoopType::Restart);
  sequence_.SetUpdate(TweenUpdate::Fixed);
}

}  // namespace vx
