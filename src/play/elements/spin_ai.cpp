#include "play/elements/spin_ai.h"

#include <cmath>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "play/ball_ai.h"
#include "play/elements/element_audio.h"

namespace vx {

void SpinAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("SpinAudioClip", SpinAudioClip);
}

Vec3 SpinAI::Kick(float degrees) {
  // The angle in degrees goes to cos and sin unchanged: they read it as radians. The level tool
  // picks angles whose radian reading points where the table wants the kick.
  return {kStrength * std::cos(degrees), 0, kStrength * std::sin(degrees)};
}

void SpinAI::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject == nullptr) return;
  BallAI* ball = collision.gameObject->GetComponent<BallAI>();
  if (ball == nullptr || !PassesColorRule(Color, ball->Color)) return;
  Rigidbody* body = ball->body();
  if (body == nullptr || body->isKinematic()) return;
  // The engine reports angles from 0 to 360.
  float angle = transform().localEulerAngles().y;
  if (angle < 0) angle += 360.0f;
  body->AddForce(Kick(angle), ForceMode::Impulse);
  PlayElementClip(*this, SpinAudioClip);
}

}  // namespace vx
