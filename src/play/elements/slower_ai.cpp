/*
 * Brakes balls by multiplying their velocities on contact. Both collision handlers go through the
 * same filter, which yields a body only for a ball that passes the colour rule and is not
 * kinematic; the first contact also plays the clip.
 */
#include "play/elements/slower_ai.h"

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "play/ball_ai.h"
#include "play/elements/element_audio.h"

namespace vx {

namespace {
/// The ball's body when the ball passes the slower's colour rule and moves by physics.
Rigidbody* BrakedBody(const Collision& collision, ColorEnum color) {
  if (collision.gameObject == nullptr) return nullptr;
  BallAI* ball = collision.gameObject->GetComponent<BallAI>();
  if (ball == nullptr || !PassesColorRule(color, ball->Color)) return nullptr;
  Rigidbody* body = ball->body();
  return body && !body->isKinematic() ? body : nullptr;
}
void Scale(Rigidbody& body, float keep) {
  // Scaling both velocities by one factor keeps the ratio of spin to speed.
  body.SetVelocity(body.velocity() * keep);
  body.SetAngularVelocity(body.angularVelocity() * keep);
}
}  // namespace

void SlowerAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("SlowerAudioClip", SlowerAudioClip);
}

void SlowerAI::OnCollisionEnter(const Collision& collision) {
  Rigidbody* body = BrakedBody(collision, Color);
  if (body == nullptr) return;
  Scale(*body, kFirstContactKeep);
  PlayElementClip(*this, SlowerAudioClip);
}

void SlowerAI::OnCollisionStay(const Collision& collision) {
  if (Rigidbody* body = BrakedBody(collision, Color)) Scale(*body, kStayKeep);
}

}  // namespace vx
