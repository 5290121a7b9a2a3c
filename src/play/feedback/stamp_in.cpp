/*
 * Drops an object from an enlarged scale onto its own size each time it is enabled. Awake records
 * that size, OnEnable restarts the clock and plays the sound, and LateUpdate follows the curve and
 * ends on exactly 1.
 */
#include "play/feedback/stamp_in.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/panel_service.h"

namespace vx {

void StampIn::Bind(FieldBinder& b) {
  b.Field("fromScale", fromScale);
  b.Field("duration", duration);
  b.Field("sound", sound);
}

void StampIn::Awake() {
  rest_ = transform().localScale();
  WantLateUpdate();
}

void StampIn::OnEnable() {
  age_ = 0;
  const float s = ScaleAt(0, fromScale);
  // Scales from rest_, not the current scale, so a stamp interrupted halfway does not distort the
  // next one.
  transform().SetLocalScale({rest_.x * s, rest_.y * s, rest_.z});
  if (!sound.empty()) engine().System<PanelService>().PlayUiSound(sound);
}

float StampIn::ScaleAt(float t, float fromScale) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t < 0.6f) {
    const float u = t / 0.6f;
    return fromScale + (0.85f - fromScale) * u * u;  // falls faster as it comes down
  }
  // Starts at the 0.85 where the fall ended and swings slightly past 1, to about 1.036 at u 0.5.
  const float u = (t - 0.6f) / 0.4f;  // the bounce back to rest
  return 0.85f + 0.15f * std::sin(u * 3.14159f * 0.5f) + 0.08f * std::sin(u * 3.14159f);
}

void StampIn::LateUpdate() {
  if (age_ >= duration) return;
  age_ += static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  const float s = age_ >= duration ? 1.0f : ScaleAt(age_ / duration, fromScale);
  transform().SetLocalScale({rest_.x * s, rest_.y * s, rest_.z});
}

}  // namespace vx
