/*
 * Runs an arrow from trigger entry to push. Start gives the arrow a private copy of its colour's
 * material and begins the idle scroll. OnTriggerEnter redirects an accepted ball, then swaps the
 * idle tween for a quick one whose completion calls StartIdle again. Both scrolls share animation_
 * and the texture offset in material_, so just one of them may run at a time. SwitchArrow alters
 * only the transform, and the next push reads the new direction from there.
 */
#include "play/elements/arrow_ai.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "play/ball_ai.h"
#include "play/elements/element_audio.h"
#include "play/elements/switch_ai.h"

namespace vx {

// The colour names follow ColorEnum's value order, from NoColor at 0 to Red at 4; keep the two in
// step.
void ArrowAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("arrowRenderer", arrowRenderer);
  b.Field("CanBeSwitched", CanBeSwitched);
  b.Field("Force", Force);
  b.Field("ArrowAudioClip", ArrowAudioClip);
  b.Field("ArrowNoColor", ArrowNoColor);
  b.Field("ArrowBlue", ArrowBlue);
  b.Field("ArrowYellow", ArrowYellow);
  b.Field("ArrowGreen", ArrowGreen);
  b.Field("ArrowRed", ArrowRed);
}

void ArrowAI::Start() {
  if (!arrowRenderer) arrowRenderer = gameObject().GetComponentInChildren<MeshRenderer>(true);
  // NoColor's path is the starting value, so a Color outside the five also ends up with that
  // material.
  const std::string* path = &ArrowNoColor;
  switch (Color) {
    case ColorEnum::Blue: path = &ArrowBlue; break;
    case ColorEnum::Yellow: path = &ArrowYellow; break;
    case ColorEnum::Green: path = &ArrowGreen; break;
    case ColorEnum::Red: path = &ArrowRed; break;
    default: break;
  }
  // Each arrow scrolls its own copy: a push plays on one arrow, not on every arrow of its colour.
  material_ = std::make_shared<Material>(*engine().System<MaterialLibrary>().Get(*path));
  if (MeshRenderer* renderer = arrowRenderer.get()) renderer->SetMaterial(material_);
  StartIdle();
}

Material* ArrowAI::OwnMaterial() const { return material_.get(); }

Vec2 ArrowAI::TextureOffset() const { return material_ ? material_->textureOffset : Vec2{}; }

// Scrolls from the offset the material has now, not from 0, so that the pattern does not jump when
// a push has moved it. The accessors hold a weak pointer: the tween does not keep the material
// alive, and once it is gone the setter does nothing.
void ArrowAI::StartIdle() {
  if (!material_) return;
  std::weak_ptr<Material> weak = material_;
  const Vec2 from = material_->textureOffset;
  auto get = [weak] { auto m = weak.lock(); return m ? m->textureOffset : Vec2{}; };
  auto set = [weak](Vec2 v) { if (auto m = weak.lock()) m->textureOffset = v; };
  // To x - 1 in 2 s, endlessly from the same start: the pattern scrolls by one tile a loop.
  animation_ = engine().System<TweenSystem>().To(get, set, {from.x - 1.0f, from.y}, kIdleScrollSeconds, this);
  animation_.SetLoops(-1, LoopType::Restart);
}

void ArrowAI::OnTriggerEnter(Collider& other) {
  BallAI* ball = other.gameObject().GetComponent<BallAI>();
  if (ball == nullptr || !PassesColorRule(Color, ball->Color)) return;
  // A kinematic or missing body gets no push, but the quick scroll and the sound below still play.
  if (Rigidbody* body = ball->body(); body && !body->isKinematic()) {
    // Both velocities are cleared before the impulse, so the ball leaves with Force divided by its
    // mass whatever its speed was: 6.5 on a mass of 1 gives 6.5 units a second.
    body->SetVelocity(Vec3::Zero());
    body->SetAngularVelocity(Vec3::Zero());
    body->AddForce(transform().forward() * Force, ForceMode::Impulse);
  }
  // The running scroll must end first, or two tweens would write the same offset. Example: a ball
  // arriving at offset -0.5 scrolls it to -1.5 in 0.75 s, then the idle scroll loops from -1.5 to
  // -2.5.
  animation_.Kill();
  if (material_) {
    std::weak_ptr<Material> weak = material_;
    const Vec2 from = material_->textureOffset;
    auto get = [weak] { auto m = weak.lock(); return m ? m->textureOffset : Vec2{}; };
    auto set = [weak](Vec2 v) { if (auto m = weak.lock()) m->textureOffset = v; };
    animation_ = engine().System<TweenSystem>().To(get, set, {from.x - 1.0f, from.y}, kPushScrollSeconds, this);
    animation_.OnComplete([this] { StartIdle(); });
  }
  PlayElementClip(*this, ArrowAudioClip);
}

void ArrowAI::SwitchArrow(Component* switchElement) {
  if (!CanBeSwitched) return;
  auto* sw = dynamic_cast<SwitchAI*>(switchElement);
  // A caller that is null or not a SwitchAI counts as NoColor, which the colour rule lets act on
  // an arrow of any colour.
  const ColorEnum switchColor = sw ? sw->Color : ColorEnum::NoColor;
  if (!PassesColorRule(Color, switchColor)) return;
  // Half a turn about the up axis reverses forward, so later pushes go the other way; a second
  // switch hit restores the first direction.
  transform().Rotate(Vec3::Up(), 180.0f);
  ++switched_;
}

}  // namespace vx
