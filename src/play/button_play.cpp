/*
 * Plays the table from buttons, arrows, a stick and a trigger by turning them into the swipe a
 * finger would make. OnUpdate picks the colour, moves the force and updates the aim before it
 * shoots, so a shot uses the aim of its own frame, and the marker is placed last from the same
 * aim. Shots go out as simulated touches and colours through the HUD, so the ball controller's and
 * the menu's own rules apply. The aim is kept between frames as fractions of the screen height.
 */
#include "play/button_play.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "play/ball_controller.h"
#include "play/color_enum.h"
#include "play/game_controller.h"
#include "play/input_helper.h"
#include "play/menu_controller.h"
#include "play/table_controller.h"

namespace vx {
namespace {

// PickColour indexes this directly: position i answers to button Color1 + i, and stepping follows
// the same order. The loops count to 4, so the length must stay in line with them.
constexpr ColorEnum kButtonColours[] = {ColorEnum::Blue, ColorEnum::Yellow, ColorEnum::Green, ColorEnum::Red};
constexpr std::string_view kPausePanel = "GamePausedMenu";

float Held(const Input& in, InputButton b) { return in.ButtonHeld(b) ? 1.0f : 0.0f; }

}  // namespace

// Each completed level setup resets the aim to straight up at the starting length. Clearing used_
// keeps the marker hidden until the player aims or shoots again.
ButtonPlay::ButtonPlay(Engine& engine)
    : engine_(engine), setup_(GameManager::OnLevelSetupCompletedEvent, [this] {
        aim_ = {0, kStartLength};
        arrow_held_ = {0, 0};
        used_ = false;
      }) {}

// Forgetting a destroyed marker lets ShowMarker create a new one when it is next needed.
void ButtonPlay::OnObjectDestroyed(GameObject& object) {
  if (marker_.get() == &object) marker_ = nullptr;
}

Vec2 ButtonPlay::AimOffset() const {
  const float h = static_cast<float>(engine_.System<Input>().screenHeight());
  // Both axes scale by the height, so the angle does not depend on the window's shape: (0.1, 0.3)
  // on a 1000 pixel high screen is 100 across and 300 up.
  return aim_ * h;
}

void ButtonPlay::OnUpdate() {
  Input& input = engine_.System<Input>();
  GameController* game = GameController::Instance();
  BallController* balls = BallController::Instance();
  const bool playing = game != nullptr && balls != nullptr && game->InGameModePlay();
  FocusNavigator& focus = engine_.System<FocusNavigator>();
  // Set before the early return below, so the claim on the arrows is also given up once play
  // stops.
  focus.SetArrowsClaimed(playing);

  // Both branches use the state read at the top of the frame, so one press cannot pause and resume
  // at once.
  if (input.ButtonPressed(InputButton::Pause)) {
    PanelService* panels = engine_.FindSystem<PanelService>();
    if (playing) {
      if (MenuController* hud = MenuController::Instance()) hud->PauseGame();  // the HUD's pause button
    } else if (panels != nullptr && panels->IsPanelVisible(kPausePanel, MenuController::kCategory)) {
      if (GameManager* manager = GameManager::Instance()) manager->ResumeLevel();  // the pause menu's resume
    }
  }
  if (!playing) {
    ShowMarker(nullptr);
    return;
  }
  // Unscaled time keeps the aiming speed independent of the game's time scale.
  const float dt = static_cast<float>(engine_.time().unscaledDeltaTime());
  for (int i = 0; i < 4; ++i)
    if (input.ButtonPressed(static_cast<InputButton>(static_cast<int>(InputButton::Color1) + i))) PickColour(i, false);
  if (input.ButtonPressed(InputButton::ColorNext)) PickColour(1, true);
  if (input.ButtonPressed(InputButton::ColorPrevious)) PickColour(-1, true);
  MoveForce(dt);
  Aim(*balls, dt);
  // Confirm shoots only while no focus is visible; otherwise pressing a focused control would also
  // throw the ball.
  if (input.ButtonPressed(InputButton::Shoot) || (input.ButtonPressed(InputButton::Confirm) && !focus.HasVisibleFocus()))
    Shoot(*balls);
  ShowMarker(balls);
}

// Arrows and stick add to the aim, the trigger then overrides its length, and the limits come last
// so that they bind whatever the source.
void ButtonPlay::Aim(BallController& balls, float dt) {
  const Input& in = engine_.System<Input>();
  // The arrows: a step at the press, then, held on, a move that speeds up.
  auto arrow = [&](InputButton plus, InputButton minus, float& held, float& aim) {
    const float way = Held(in, plus) - Held(in, minus);
    const float pressed = (in.ButtonPressed(plus) ? 1.0f : 0.0f) - (in.ButtonPressed(minus) ? 1.0f : 0.0f);
    // The press frame moves one step and restarts the hold time, so a tap shorter than the repeat
    // delay moves exactly that step.
    if (pressed != 0) {
      aim += pressed * kAimTapStep;
      held = 0;
      used_ = true;
      return;
    }
    if (way == 0) {
      held = 0;
      return;
    }
    held += dt;
    used_ = true;
    if (held <= kAimRepeatDelay) return;
    // Halfway through the ramp this is 0.5, giving a speed midway between slow and fast.
    const float ramp = std::clamp((held - kAimRepeatDelay) / kAimRampSeconds, 0.0f, 1.0f);
    aim += way * (kAimSlowSpeed + (kAimFastSpeed - kAimSlowSpeed) * ramp) * dt;
  };
  arrow(InputButton::Right, InputButton::Left, arrow_held_.x, aim_.x);
  arrow(InputButton::Up, InputButton::Down, arrow_held_.y, aim_.y);
  // The stick: as far over, as fast.
  const float sx = in.Axis(InputAxis::AimX), sy = in.Axis(InputAxis::AimY);
  if (sx != 0 || sy != 0) used_ = true;
  aim_.x += std::clamp(sx, -1.0f, 1.0f) * kAimSpeed * dt;
  aim_.y += std::clamp(sy, -1.0f, 1.0f) * kAimSpeed * dt;
  const float h = static_cast<float>(in.screenHeight()), w = static_cast<float>(in.screenWidth());
  // The limits below divide by the height. The shortest swipe is 1.5 times the minimum because the
  // ball controller refuses a release at or below it; a minimum of 0.05 of the height gives 0.075.
  if (h <= 0) return;
  // The trigger sets the length outright: pressed lightly a short, weak swipe; fully the longest.
  const float shortest = 1.5f * balls.MinDistance() / h;
  float longest = 0.9f;
  Vec2 from{w / 2, 0};
  if (GameObject* ball = balls.Ball(); ball && Camera::Main(engine_)) {
    const Vec3 s = Camera::Main(engine_)->WorldToScreenPoint(ball->transform().position());
    from = {s.x, s.y};
    // With the ball at y = 200 on a 1000 pixel high screen this is 0.796. Taking the larger value
    // keeps the clamp's lower bound from exceeding its upper one.
    longest = std::max(shortest, (h - 4 - from.y) / h);  // the release point stays on the screen
  }
  if (const float t = in.Axis(InputAxis::Strength); t > 0.05f) {
    aim_.y = shortest + (longest - shortest) * t;
    used_ = true;
  }
  aim_.y = std::clamp(aim_.y, shortest, longest);
  aim_.x = std::clamp(aim_.x, (4 - from.x) / h, (w - 4 - from.x) / h);
}

// Does nothing without a waiting ball, or when the ball lies behind the camera and has no usable
// screen point.
void ButtonPlay::Shoot(BallController& balls) {
  GameObject* ball = balls.Ball();
  Camera* camera = Camera::Main(engine_);
  if (!balls.BallCreated() || ball == nullptr || camera == nullptr) return;
  const Vec3 s = camera->WorldToScreenPoint(ball->transform().position());
  if (s.z <= 0) return;
  const Vec2 from{s.x, s.y};
  const Vec2 to = from + AimOffset();
  // A finger on the ball, lifted at the release point: the ball controller takes it from here.
  InputHelper::Simulate({kFingerId, from, {}, TouchPhase::Began});
  // Must follow the Began touch: the ball controller ignores an end whose start did not hit the
  // ball.
  InputHelper::Simulate({kFingerId, to, to - from, TouchPhase::Ended});
  used_ = true;
}

// The value is an index into the colours, or with by_step a direction, 1 or -1.
void ButtonPlay::PickColour(int value, bool by_step) {
  MenuController* hud = MenuController::Instance();
  BallController* balls = BallController::Instance();
  if (hud == nullptr || balls == nullptr) return;
  int index = value;
  if (by_step) {
    // The next colour this table has balls of (or could buy), after the current one.
    TableController* table = balls->Table();
    const auto* at = std::find(std::begin(kButtonColours), std::end(kButtonColours), balls->CurrentColor());
    // A current colour outside the four counts as the first, Blue.
    int current = at == std::end(kButtonColours) ? 0 : static_cast<int>(at - std::begin(kButtonColours));
    index = -1;
    for (int k = 1; k <= 4; ++k) {
      // The second modulo keeps the index positive: from Blue (0) one step back gives -1, then 3,
      // Red. At k = 4 the search returns to the current colour itself.
      const int candidate = ((current + value * k) % 4 + 4) % 4;
      if (table == nullptr || table->CanCreateBall(kButtonColours[candidate])) {
        index = candidate;
        break;
      }
    }
    if (index < 0) return;
  }
  // The HUD's colour button: its rules (extra balls offered when a colour runs out) hold.
  hud->CreateBall(std::string(ToString(kButtonColours[index])));
}

void ButtonPlay::MoveForce(float dt) {
  const Input& in = engine_.System<Input>();
  const float way = Held(in, InputButton::StrengthUp) - Held(in, InputButton::StrengthDown);
  // Opposite buttons cancel out. A held button moves the slider by at least 0.01 a frame, so the
  // full range takes at most about 100 frames.
  if (way == 0) return;
  GameObject* found = engine_.System<UiSystem>().FindElement("ForceSlider");
  Slider* slider = found ? found->GetComponent<Slider>() : nullptr;
  if (slider == nullptr || !slider->IsInteractable()) return;
  // The slider's own change: its action sets the force, as a finger dragging it would.
  slider->SetNormalizedValue(Clamp01(slider->normalizedValue() + way * std::max(dt / kForceSweepSeconds, 0.01f)));
}

void ButtonPlay::ShowMarker(BallController* balls) {
  GameObject* ball = balls ? balls->Ball() : nullptr;
  Camera* camera = Camera::Main(engine_);
  const bool show = used_ && balls != nullptr && balls->BallCreated() && ball != nullptr && camera != nullptr;
  if (!show) {
    if (GameObject* marker = marker_.get()) marker->SetActive(false);
    return;
  }
  // A failed creation is remembered, so the prefab is not requested again every frame.
  if (!marker_ && !marker_missing_) {
    marker_ = engine_.System<PrefabLibrary>().Instantiate(kMarkerPrefab);
    marker_missing_ = !marker_;
  }
  GameObject* marker = marker_.get();
  if (marker == nullptr) return;
  marker->SetActive(true);
  const Vec3 s = camera->WorldToScreenPoint(ball->transform().position());
  const Vec2 from{s.x, s.y};
  const Vec2 offset = AimOffset();
  for (Transform* child : marker->transform().children()) {
    auto* rect = child->gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    const std::string& name = child->gameObject().name();
    float t = 1;
    // A dot's digit sets its place in sixths of the way: "Dot3" sits at 0.5. Children with other
    // names sit at the release point.
    if (name.size() == 4 && name.rfind("Dot", 0) == 0) t = static_cast<float>(name[3] - '0') / 6.0f;
    rect->SetAnchoredPosition(from + offset * t);
  }
}

}  // namespace vx
