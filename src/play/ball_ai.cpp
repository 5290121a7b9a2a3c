#include "play/ball_ai.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "play/ball_controller.h"
#include "play/ball_sink.h"
#include "play/table_controller.h"
#include "play/play_signals.h"

namespace vx {

namespace {
constexpr std::string_view kGroundTag = "Ground";
constexpr std::string_view kBlackHoleTag = "BlackHole";
constexpr float kShotTrailSeconds = 1.0f;
}  // namespace

void BallAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("Effect", Effect);
  b.Field("ShootTrail", ShootTrail);
}

void BallAI::Awake() { body_ = gameObject().GetComponent<Rigidbody>(); }

Rigidbody* BallAI::body() const { return body_.get(); }
BallController* BallAI::ballController() const { return ball_controller_.get(); }
TableController* BallAI::tableController() const { return table_controller_.get(); }

std::string_view BallAI::MaterialPath(ColorEnum color) {
  switch (color) {
    case ColorEnum::NoColor: return "Materials/Ball-White";
    case ColorEnum::Blue: return "Materials/Ball-Blue";
    case ColorEnum::Yellow: return "Materials/Ball-Yellow";
    case ColorEnum::Green: return "Materials/Ball-Green";
    case ColorEnum::Red: return "Materials/Ball-Red";
  }
  return "";
}

void BallAI::Setup(ColorEnum color, BallController* ballController, TableController* tableController) {
  ball_controller_ = ballController;
  table_controller_ = tableController;
  Color = color;
  const std::string_view path = MaterialPath(color);
  if (path.empty()) return;  // not one of the five colours: the template's look stays
  for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>(true))
    renderer->SetMaterial(std::string(path));
}

void BallAI::PrepareForShot() {
  if (Effect) Effect->SetActive(true);
  if (ShootTrail) {
    ShootTrail->time = kShotTrailSeconds;
    ShootTrail->SetEmitting(true);
  }
}

void BallAI::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject != nullptr) Touched(*collision.gameObject);
}

void BallAI::OnTriggerEnter(Collider& other) { Touched(other.gameObject()); }

void BallAI::Touched(GameObject& other) {
  if (gone_) return;  // already on its way out: one report to the controller is enough
  if (other.CompareTag(kGroundTag)) {
    gone_ = true;
    if (BallController* controller = ball_controller_.get()) controller->OnBallDestroyed(this);
    // It leaves the physics world now, in this step, and stays drawn where it fell: a ball taken
    // out of the world some frames later would change the order of the other contacts, and with it
    // the play of a stored shot at another frame rate.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    // Left on the floor a while so the fall can be seen; the delay dies with the ball.
    engine().scheduler().After(this, kGroundDestroyDelay, [this] { engine().Destroy(&gameObject()); });
  } else if (other.CompareTag(kBlackHoleTag)) {
    gone_ = true;
    PlaySignals::BallSwallowed.Raise(transform().position());
    for (Transform* t = &other.transform(); t != nullptr; t = t->parent()) {
      BallSink* sink = nullptr;
      for (const auto& component : t->gameObject().components()) {
        if (component->IsDestroying()) continue;
        if ((sink = dynamic_cast<BallSink*>(component.get())) != nullptr) break;
      }
      if (sink != nullptr) {
        sink->OnBallInBlackHole(*this);
        break;
      }
    }
    if (BallController* controller = ball_controller_.get()) controller->OnBallDestroyed(this);
    engine().Destroy(&gameObject());
  }
}

}  // namespace vx
