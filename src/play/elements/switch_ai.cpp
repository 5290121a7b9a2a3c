/*
 * Runs a switch that opens a wall for a limited time. A matching ball turns it on through
 * OnTriggerEnter, which opens the wall, tells the table and starts the step counter; FixedUpdate
 * turns steps into seconds, and Tick closes the wall when none are left. The isON flag guards the
 * cycle, so a second ball cannot restart the countdown.
 */
#include "play/elements/switch_ai.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_text.h"
#include "play/ball_ai.h"
#include "play/elements/element_audio.h"
#include "play/table_controller.h"

namespace vx {

void SwitchAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("isON", isON);
  b.Field("SwitchFx", SwitchFx);
  b.Field("Wall", Wall);
  b.Field("timeText", timeText);
  b.Field("Countdown", Countdown);
  b.Field("SwitchAudioClipOff", SwitchAudioClipOff);
  b.Field("SwitchAudioClipOn", SwitchAudioClipOn);
  b.Field("timeOut", timeOut);
  b.Field("Arc", Arc);
}

void SwitchAI::Start() {
  ShowTime("");
  timeOut = kOnSeconds;
  if (Countdown) {
    countdown_scale_ = Countdown->transform().localScale();
    Countdown->SetActive(false);
  }
  if (GameObject* wall = Wall.get()) {
    wall_renderer_ = wall->GetComponent<MeshRenderer>();
    if (MeshRenderer* renderer = wall_renderer_.get()) {
      // The wall's own copy: its pattern drifts without moving every wall of the game.
      wall_material_ = std::make_shared<Material>(*renderer->material());
      renderer->SetMaterial(wall_material_);
      // The tween callbacks hold the material weakly, so they do not keep it alive; once it is
      // gone, reading gives a default offset and writing does nothing.
      std::weak_ptr<Material> weak = wall_material_;
      auto get = [weak] { auto m = weak.lock(); return m ? m->textureOffset : Vec2{}; };
      auto set = [weak](Vec2 v) { if (auto m = weak.lock()) m->textureOffset = v; };
      wall_animation_ = engine().System<TweenSystem>().To(get, set, {-1, -1}, 5.0, this);
      // Yoyo plays each second loop backwards, so the pattern drifts out in 5 s and back in 5 s
      // without a jump.
      wall_animation_.SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
  }
}

void SwitchAI::OnTriggerEnter(Collider& other) {
  if (isON) return;
  BallAI* ball = other.gameObject().GetComponent<BallAI>();
  if (ball == nullptr || !PassesColorRule(Color, ball->Color)) return;
  isON = true;
  SetWallShown(false);
  if (!SwitchFx.empty()) {
    Vec3 at = transform().position() + Vec3{0, 0.125f, -0.125f};
    if (GameObject* fx = engine().System<PrefabLibrary>().Instantiate(SwitchFx, &transform()))
      fx->transform().SetPosition(at);
  }
  PlayElementClip(*this, SwitchAudioClipOff);
  TableController* table = TableController::Instance();
  // Falls back to a table above the switch in the hierarchy when there is no global instance. With
  // neither, the wall still opens and the countdown still runs.
  if (table == nullptr) table = gameObject().GetComponentInParent<TableController>();
  if (table != nullptr) table->OnSwitchActivated(this);
  // Must be set before ShowTime, which reads timeOut to work out the countdown's scale.
  timeOut = kOnSeconds;
  ShowTime(std::to_string(timeOut));
  if (Countdown) Countdown->SetActive(true);
  // Starting from zero makes the first second a full one, whatever the last run left behind.
  steps_on_ = 0;
  WantFixedUpdate(true);
}

void SwitchAI::FixedUpdate() {
  // isON is public, so it may be cleared from elsewhere; the step callback then switches itself
  // off.
  if (!isON) {
    WantFixedUpdate(false);
    return;
  }
  // Rounded because 1 / 0.02 may come out just under 50, and truncation would then give 49. At 50
  // steps a second, Tick runs on steps 50, 100 and so on up to 500.
  const int per_second = static_cast<int>(std::lround(1.0 / engine().time().fixedDeltaTime()));
  if (++steps_on_ % per_second == 0) Tick();
}

// Called once a second: the first call takes timeOut from 10 to 9, and the tenth reaches 0 and
// turns the switch off, ready for the next ball.
void SwitchAI::Tick() {
  --timeOut;
  if (timeOut > 0) {
    ShowTime(std::to_string(timeOut));
    return;
  }
  WantFixedUpdate(false);
  timeOut = 0;
  isON = false;
  SetWallShown(true);
  ShowTime("");
  PlayElementClip(*this, SwitchAudioClipOn);
}

void SwitchAI::ShowTime(const std::string& text) {
  shown_ = text;
  if (Text* t = timeText.get()) t->SetText(text);
  if (GameObject* c = Countdown.get()) {
    c->SetActive(!text.empty());
    // The cast avoids integer division, which would give 0 for anything below 10; with 7 seconds
    // left the share is 0.7.
    const float share = static_cast<float>(timeOut) / kOnSeconds;
    c->transform().SetLocalScale({countdown_scale_.x * share, countdown_scale_.y, countdown_scale_.z * share});
  }
}

void SwitchAI::SetWallShown(bool shown) {
  GameObject* wall = Wall.get();
  if (wall == nullptr) return;
  // Hidden and open together: a wall that vanished but still stopped balls would be a trap.
  for (MeshRenderer* r : wall->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(shown);
  for (Collider* c : wall->GetComponentsInChildren<Collider>(true)) c->SetEnabled(shown);
}

}  // namespace vx
