/*
 * Grows an object from nothing to past its own size and settles it back, once. Awake keeps the
 * starting scale and shrinks the object, then LateUpdate scales from the kept value until age_
 * reaches duration.
 */
#include "play/feedback/scale_pop.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"

namespace vx {

void ScalePop::Bind(FieldBinder& b) {
  b.Field("duration", duration);
  b.Field("overshoot", overshoot);
}

void ScalePop::Awake() {
  rest_ = transform().localScale();
  transform().SetLocalScale(rest_ * FactorAt(0, overshoot));
  WantLateUpdate();
}

float ScalePop::FactorAt(float t, float overshoot) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Both halves meet at overshoot. With overshoot 1.2, t 0.3 gives 0.9 on the way up and t 0.8
  // gives 1.1 on the way down.
  if (t < 0.6f) {
    const float u = t / 0.6f;
    return overshoot * (1 - (1 - u) * (1 - u));
  }
  const float u = (t - 0.6f) / 0.4f;
  return overshoot + (1 - overshoot) * u * u * (3 - 2 * u);
}

void ScalePop::LateUpdate() {
  if (age_ >= duration) return;
  age_ += static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  transform().SetLocalScale(rest_ * (age_ >= duration ? 1.0f : FactorAt(age_ / duration, overshoot)));
}

}  // namespace vx
