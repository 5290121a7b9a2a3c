/*
 * Starts one endless tween on the physics step and leaves all turning to the tween system.
 */
#include "play/elements/mov_circular_ai.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/motion/tween_system.h"

namespace vx {

void MovCircularAI::Bind(FieldBinder& b) {
  b.Field("left", left);
  b.Field("time", time);
}

void MovCircularAI::Start() {
  float seconds = time;
  // Negated so that NaN is caught along with zero and negative times, since any comparison with
  // NaN is false.
  if (!(seconds > 0)) {
    Log::Warning("MovCircularAI: a turn of " + std::to_string(time) + " s cannot be played; 8 s is used");
    seconds = 8.0f;
  }
  engine().System<TweenSystem>().RotateBy(transform(), {0, left ? 360.0f : -360.0f, 0}, seconds)
      .SetLoops(-1, LoopType::Incremental).SetUpdate(TweenUpdate::Fixed);
}

}  // namespace vx
