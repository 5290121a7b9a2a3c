#include "play/elements/spinner_ai.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/motion/tween_system.h"

namespace vx {

void SpinnerAI::Bind(FieldBinder& b) {
  b.Field("Outer", Outer);
  b.Field("Inner", Inner);
  b.Field("Color", Color);
}

void SpinnerAI::Start() {
  // On the physics step: the rings are kinematic bodies and push balls evenly.
  auto& tweens = engine().System<TweenSystem>();
  if (Outer)
    tweens.RotateBy(Outer->transform(), {0, -360, 0}, kTurnSeconds)
        .SetLoops(-1, LoopType::Incremental).SetUpdate(TweenUpdate::Fixed);
  if (Inner)
    tweens.RotateBy(Inner->transform(), {0, 360, 0}, kTurnSeconds)
        .SetLoops(-1, LoopType::Incremental).SetUpdate(TweenUpdate::Fixed);
}

}  // namespace vx
