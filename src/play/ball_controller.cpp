#include "play/ball_controller.h"

#include <algorithm>
#include <cmath>

#include "catalogue/data_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "play/ball_ai.h"
#include "play/game_controller.h"
#include "play/input_helper.h"
#include "play/table_controller.h"

namespace vx {

void BallController::Bind(FieldBinder& b) {
  b.Field("BallTemplate", BallTemplate);
  b.Field("BallShootingAudioClip", BallShootingAudioClip);
  b.Field("Force", Force);
  b.Field("minDistanceScreenPct", minDistanceScreenPct);
}

void BallController::Awake() {
  ClaimSceneInstance(this);
  audio_ = gameObject().GetComponent<AudioSource>();
  WantUpdate();
  WantLateUpdate();
}

void BallController::Start() { UpdateScreenDistances(); }

void BallController::OnDestroy() { InputHelper::Reset(); }

void BallController::Update() {
  GameController* game = GameController::Instance();
  // A swipe never spans a pause or a direct shot: its end would go unseen, and a later tap
  // anywhere would finish it.
  if ((game != nullptr && !game->InGameModePlay()) || !is_shooting_) {
    input_started_ = false;
    return;
  }
  HandleTouches();
}

void BallController::LateUpdate() {
  if (static_cast<float>(engine().System<Input>().screenHeight()) != screen_height_) UpdateScreenDistances();
}

void BallController::UpdateScreenDistances() {
  screen_width_ = static_cast<float>(engine().System<Input>().screenWidth());
  screen_height_ = static_cast<float>(engine().System<Input>().screenHeight());
  min_distance_ = screen_height_ * minDistanceScreenPct;
  max_distance_ = screen_height_ - screen_height_ * minDistanceScreenPct;
}

// --- state ---------------------------------------------------------------------------------------

std::vector<BallAI*> BallController::BallsList() const {
  std::vector<BallAI*> out;
  for (const auto& ball : balls_list_)
    if (ball) out.push_back(ball.get());
  return out;
}

Transform& BallController::LaunchSpot() const {
  if (GameObject* spot = ball_position_.get()) return spot->transform();
  return transform();
}

TableController* BallController::Table() const { return table_controller_.get(); }

Camera* BallController::MainCamera() const { return Camera::Main(engine()); }

// --- operations ----------------------------------------------------------------------------------

void BallController::RegisterTableController(TableController* table) {
  table_controller_ = table;
  if (table != nullptr) ball_position_ = table->BallPosition;
  if (table != nullptr && table->CameraPosition) {
    if (Camera* camera = MainCamera()) {
      const Transform& where = table->CameraPosition->transform();
      camera->transform().SetPosition(where.position());
      camera->transform().SetRotation(where.rotation());
    }
  }
  current_color_ = ColorEnum::Blue;
}

void BallController::CreateBallCurrentColor() { CreateBall(current_color_); }

void BallController::CreateBall(ColorEnum color) {
  TableController* table = table_controller_.get();
  if (table == nullptr || !table->CanCreateBall(color)) return;
  current_color_ = color;
  if (GameObject* waiting = ball_.get()) {
    if (waiting->GetComponent<BallAI>() != nullptr) engine().Destroy(waiting);
    ball_ = nullptr;
  }
  ball_created_ = false;

  in_shot_ = false;
  is_shooting_ = true;
  input_started_ = false;
  fp_ = lp_ = mp_ = Vec2{};
  InputHelper::Reset();

  const Transform& spot = LaunchSpot();
  GameObject* ball = engine().System<PrefabLibrary>().Instantiate(BallTemplate, spot.position());
  if (ball == nullptr) {
    Log::Error("BallController: the ball template " + BallTemplate + " could not be created; no ball placed");
    // A level without a ball cannot be played: the player is told instead of facing an empty table.
    if (GameController* game = GameController::Instance(); game && game->CurrentLevel())
      DataController::ReportCriticalError(*game->CurrentLevel());
    return;
  }
  ball->transform().SetRotation(spot.rotation());
  BallAI* ai = ball->GetComponent<BallAI>();
  if (ai == nullptr) {
    Log::Error("BallController: the ball template " + BallTemplate + " has no BallAI; no ball placed");
    engine().Destroy(ball);
    if (GameController* game = GameController::Instance(); game && game->CurrentLevel())
      DataController::ReportCriticalError(*game->CurrentLevel());
    return;
  }
  if (Rigidbody* body = ai->body()) {
    body->SetVelocity(Vec3::Zero());
    body->SetAngularVelocity(Vec3::Zero());
    body->SetKinematic(true);
  }
  ai->Setup(color, this, table);
  ball_ = ball;
  ball_created_ = true;
  EventDidPrepareNewTurn.Raise();
}

void BallController::ShootDirect() {
  GameObject* ball = ball_.get();
  if (!ball_created_ || ball == nullptr) return;
  in_shot_ = true;
  is_shooting_ = false;
  if (BallAI* ai = ball->GetComponent<BallAI>(); ai && ai->body()) {
    ai->body()->SetKinematic(false);
    ai->body()->AddForce(ball->transform().forward() * Force * kDirectShotFactor, ForceMode::Impulse);
  }
  FinishShot();
}

void BallController::DestroyBalls() {
  if (GameObject* waiting = ball_.get()) engine().Destroy(waiting);
  ball_ = nullptr;
  for (const auto& ball : balls_list_)
    if (BallAI* ai = ball.get()) engine().Destroy(&ai->gameObject());
  // Balls on their way out (fallen to the ground, removed a few seconds later) belong to the play
  // that ended: left alone they would lie under the next table, in the way of its balls.
  for (BallAI* ai : engine().FindObjectsOfType<BallAI>(true)) engine().Destroy(&ai->gameObject());
  balls_list_.clear();
  ball_created_ = false;
}

void BallController::OnBallDestroyed(BallAI* ball) {
  std::erase_if(balls_list_, [ball](const Ref<BallAI>& b) { return !b || b.get() == ball; });
}

// --- touches -------------------------------------------------------------------------------------

void BallController::HandleTouches() {
  if (in_shot_ || !ball_created_ || !ball_) return;
  for (const Touch& touch : InputHelper::GetTouches(engine())) {
    switch (touch.phase) {
      case TouchPhase::Began:
        // A new finger off the ball ends a swipe still in progress (one whose end was lost):
        // only a swipe that starts on the ball shoots.
        input_started_ = RayHitsBall(touch.position);
        if (input_started_) {
          fp_ = lp_ = drag_point_ = touch.position;
          mp_list_.clear();
        }
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!input_started_) return;
        mp_list_.push_back(touch.position);
        drag_point_ = touch.position;
        break;
      case TouchPhase::Ended: {
        if (!input_started_) return;
        input_started_ = false;
        lp_ = touch.position;
        if (lp_.y - fp_.y <= min_distance_) return;  // too short, or downward: the ball keeps waiting
        if (!ShootSwipe(lp_)) return;
        break;
      }
      case TouchPhase::Canceled:
        // The system took the finger away (window focus lost, a gesture of the system): the swipe
        // is dropped, without a shot.
        input_started_ = false;
        break;
    }
  }
}

bool BallController::RayHitsBall(const Vec2& screen) const {
  GameObject* ball = ball_.get();
  Camera* camera = MainCamera();
  if (ball == nullptr || camera == nullptr) return false;
  const Ray ray = camera->ScreenPointToRay(screen);
  const float reach = 2.0f * Vec3::Distance(camera->transform().position(), ball->transform().position());
  auto hit = engine().System<PhysicsWorld>().Raycast(ray, reach);
  if (!hit || hit->gameObject == nullptr) return false;
  for (Transform* t = &hit->gameObject->transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == ball) return true;
  return false;
}

std::optional<SwipeShot> BallController::SwipeShotAt(const Vec2& release) const {
  GameObject* ball = ball_.get();
  Camera* camera = MainCamera();
  if (ball == nullptr || camera == nullptr) return std::nullopt;
  if (release.y - fp_.y <= min_distance_) return std::nullopt;  // too short, or downward
  const Ray ray = camera->ScreenPointToRay(release);
  const AimPlane plane = AimingPlane(release.y - fp_.y, max_distance_);
  const std::optional<Vec3> aim = Intersect(ray, plane);
  if (!aim) return std::nullopt;
  const Vec3 offset = *aim - ball->transform().position();
  const float distance = offset.Length();
  if (distance < 1e-6f) return std::nullopt;  // no direction to throw in
  SwipeShot shot;
  shot.aim = *aim;
  shot.direction = offset / distance;
  // A negative Force would throw the ball backwards: it counts as no strength.
  shot.magnitude = std::min(kMaxShotMagnitude, std::max(0.0f, Force) * distance);
  return shot;
}

std::optional<SwipeShot> BallController::PreviewShot() const {
  if (!input_started_ || in_shot_ || !ball_created_ || !is_shooting_) return std::nullopt;
  if (GameController* game = GameController::Instance(); game != nullptr && !game->InGameModePlay())
    return std::nullopt;
  return SwipeShotAt(drag_point_);
}

bool BallController::ShootSwipe(const Vec2& release) {
  GameObject* ball = ball_.get();
  const std::optional<SwipeShot> shot = SwipeShotAt(release);
  if (ball == nullptr || !shot) return false;
  dir_shot_ = shot->direction;
  mag_shot_ = shot->magnitude;
  if (BallAI* ai = ball->GetComponent<BallAI>(); ai && ai->body()) {
    ai->body()->SetKinematic(false);
    ai->body()->AddForce(dir_shot_ * mag_shot_, ForceMode::Impulse);
  }
  FinishShot();
  return true;
}

void BallController::FinishShot() {
  GameObject* ball = ball_.get();
  BallAI* ai = ball ? ball->GetComponent<BallAI>() : nullptr;
  if (ai != nullptr) {
    ai->PrepareForShot();
    balls_list_.emplace_back(ai);
  }
  ball_created_ = false;
  if (TableController* table = table_controller_.get(); table && ai) table->OnBallShot(ai);
  if (audio_ && !BallShootingAudioClip.empty())
    if (auto sound = engine().System<AudioMixer>().Clip(BallShootingAudioClip)) audio_->PlayOneShot(sound);
  // Forgotten before the event, so that a listener placing the next ball at once cannot take the
  // ball just shot for the waiting one.
  ball_ = nullptr;
  EventShot.Raise();
}

// --- aiming geometry -----------------------------------------------------------------------------

AimPlane BallController::AimingPlane(float dy, float maxDistance) {
  const float k = maxDistance > 0 ? 2.0f * dy / maxDistance : 0.0f;
  const Vec3 a{-kAimHalfWidth, kAimHeight + k, 0};
  const Vec3 b{kAimHalfWidth, kAimHeight + k, 0};
  const Vec3 c{0, kAimHeight - k, kAimFarZ};
  Vec3 normal = Vec3::Cross(b - a, c - a).Normalized();
  if (normal.y < 0) normal = -normal;  // same plane; an upward normal reads better
  return {a, normal};
}

std::optional<Vec3> BallController::Intersect(const Ray& ray, const AimPlane& plane) {
  const float denom = Vec3::Dot(plane.normal, ray.direction);
  if (std::fabs(denom) < 1e-9f) return std::nullopt;
  const float t = Vec3::Dot(plane.normal, plane.point - ray.origin) / denom;
  if (t <= 0) return std::nullopt;
  return ray.GetPoint(t);
}

std::optional<std::pair<Vec2, Vec2>> BallController::SwipeToward(float x, float z) const {
  GameObject* ball = ball_.get();
  Camera* camera = MainCamera();
  if (!ball_created_ || ball == nullptr || camera == nullptr) return std::nullopt;
  const Vec3 start = camera->WorldToScreenPoint(ball->transform().position());
  if (start.z <= 0) return std::nullopt;
  const Vec2 from{start.x, start.y};
  // The release point depends on the plane, and the plane on the release point: a few rounds of
  // projecting the target, tilting the plane and lifting the target onto it settle both.
  Vec3 target{x, kAimHeight, z};
  Vec2 to;
  for (int round = 0; round < 64; ++round) {
    const Vec3 screen = camera->WorldToScreenPoint(target);
    if (screen.z <= 0) return std::nullopt;
    to = {screen.x, screen.y};
    const AimPlane plane = AimingPlane(to.y - from.y, max_distance_);
    if (std::fabs(plane.normal.y) < 1e-6f) return std::nullopt;
    const float y = plane.point.y -
                    (plane.normal.x * (x - plane.point.x) + plane.normal.z * (z - plane.point.z)) / plane.normal.y;
    if (std::fabs(y - target.y) < 1e-5f) break;
    target.y = y;
  }
  if (to.y - from.y <= min_distance_) return std::nullopt;
  return std::make_pair(from, to);
}

}  // namespace vx
