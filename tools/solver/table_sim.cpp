#include "solver/table_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio_components.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/core/scene_loader.h"
#include "platform/input/input.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/black_hole_ai.h"
#include "play/elements/element_components.h"
#include "play/elements/mover_path.h"
#include "play/elements/slower_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/switch_ai.h"
#include "play/feedback/feel_components.h"
#include "play/hole_ai.h"
#include "play/input_helper.h"
#include "play/play_components.h"
#include "play/table_controller.h"
#include "play/table_seed.h"

namespace vx::solver {

namespace {
// The level scene's pieces the table needs: the main camera (swipes are cast through it), the ball
// controller with the scene's force, and the floor that takes fallen balls.
constexpr const char* kScene = R"({"objects": [
  {"name": "BallController", "position": [0, 2.25, 0], "rotation": [0, 180, 0], "components": [
    {"type": "BallController", "BallTemplate": "Prefabs/Ball", "Force": 1.5, "minDistanceScreenPct": 0.05}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 22, 10], "rotation": [52, 180, 0], "components": [
    {"type": "Camera", "depth": 0, "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 200}]},
  {"name": "Ground", "tag": "Ground", "position": [0, -0.5, -7], "scale": [60, 1, 60], "components": [
    {"type": "BoxCollider", "friction": 0.8, "restitution": 0.1}]}
]})";
constexpr double kStep = 0.02;

float Rounded(float v, int decimals) {
  if (decimals < 0) return v;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
  return static_cast<float>(std::strtod(text, nullptr));
}
Vec2 Rounded(Vec2 p, int decimals) { return {Rounded(p.x, decimals), Rounded(p.y, decimals)}; }
constexpr int kMaxShotSteps = 450;  // 9 s
}  // namespace

TableSim::TableSim() {
  engine_ = std::make_unique<Engine>();
  engine_->SetDevice(&device_);
  RegisterRenderComponents(engine_->registry());
  RegisterPhysicsComponents(engine_->registry());
  RegisterMotionComponents(engine_->registry());
  RegisterAudioComponents(engine_->registry());
  RegisterPlayComponents(engine_->registry());
  RegisterElementComponents(engine_->registry());
  RegisterFeelComponents(engine_->registry());  // a table may carry a hint for the hand
  engine_->System<Input>().FeedScreen(768, 1024);
  SceneLoader loader(*engine_);
  auto built = loader.Build(kScene, "solver scene");
  engine_->ResumeAwake();
  for (GameObject* root : built.roots) engine_->Wake(root);
  Frame();
  balls_ = BallController::Instance();
}

TableSim::~TableSim() {
  InputHelper::Reset();
  engine_.reset();
}

void TableSim::Frame() { engine_->RunFrame(kStep); }

TableController* TableSim::Table() const { return TableController::Instance(); }

int TableSim::Step() const {
  TableController* t = Table();
  const auto now = engine_->System<PhysicsWorld>().stepCount();
  return t ? static_cast<int>(now - t->StartStep()) : 0;
}

int TableSim::OpenHoles() const { return Table() ? static_cast<int>(Table()->OpenHoles().size()) : 0; }

std::vector<bool> TableSim::OpenMask() const {
  std::vector<bool> out;
  if (Table() == nullptr) return out;
  const auto open = Table()->OpenHoles();
  for (HoleAI* h : Table()->AllHoles()) out.push_back(std::find(open.begin(), open.end(), h) != open.end());
  return out;
}

int TableSim::SwitchesOn() const {
  int on = 0;
  if (table_)
    for (SwitchAI* s : table_->GetComponentsInChildren<SwitchAI>()) on += s->isON ? 1 : 0;
  return on;
}

std::vector<bool> TableSim::SwitchMask() const {
  std::vector<bool> out;
  if (table_)
    for (SwitchAI* s : table_->GetComponentsInChildren<SwitchAI>()) out.push_back(s->isON);
  return out;
}

int TableSim::SwitchGuarding(int hole) const {
  TableController* t = Table();
  if (t == nullptr || table_ == nullptr || hole < 0 || hole >= static_cast<int>(t->AllHoles().size())) return -1;
  const Vec3 h = t->AllHoles()[hole]->transform().position();
  const auto switches = table_->GetComponentsInChildren<SwitchAI>();
  for (size_t i = 0; i < switches.size(); ++i) {
    GameObject* wall = switches[i]->Wall.get();
    if (wall == nullptr) continue;
    const Vec3 w = wall->transform().position(), size = wall->transform().lossyScale();
    if (h.z < w.z && std::fabs(h.x - w.x) < size.x / 2) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> TableSim::StaticKinds() const {
  std::vector<std::string> out;
  if (table_ == nullptr) return out;
  if (table_->GetComponentInChildren<ArrowAI>()) out.push_back("arrow");
  if (table_->GetComponentInChildren<SlowerAI>()) out.push_back("slower");
  if (table_->GetComponentInChildren<SpinAI>()) out.push_back("pad");
  if (table_->GetComponentInChildren<BlackHoleAI>()) out.push_back("blackhole");
  return out;
}

bool TableSim::HasSwitch() const { return table_ && table_->GetComponentInChildren<SwitchAI>() != nullptr; }

bool TableSim::Start(int level, std::optional<std::uint32_t> seed) {
  TableSeed::SetFixed(seed);
  if (balls_) balls_->DestroyBalls();
  if (table_) engine_->Destroy(table_);
  table_ = nullptr;
  Frame();
  table_ = engine_->System<PrefabLibrary>().Instantiate("Prefabs/Levels/Level" + std::to_string(level));
  if (table_ == nullptr) return false;
  if (TableController* tc = table_->GetComponent<TableController>())
    for (const auto& [color, count] : stock_) {
      int* field = color == ColorEnum::NoColor ? &tc->MaxNeutralBalls
                   : color == ColorEnum::Blue  ? &tc->MaxBlueBalls
                   : color == ColorEnum::Yellow ? &tc->MaxYellowBalls
                   : color == ColorEnum::Green  ? &tc->MaxGreenBalls
                                                : &tc->MaxRedBalls;
      *field = count;
    }
  for (const std::string& kind : without_) {
    auto off = [](auto list) {
      for (auto* c : list) c->gameObject().SetActive(false);
    };
    if (kind == "arrow") off(table_->GetComponentsInChildren<ArrowAI>());
    if (kind == "slower") off(table_->GetComponentsInChildren<SlowerAI>());
    if (kind == "pad") off(table_->GetComponentsInChildren<SpinAI>());
    if (kind == "blackhole") off(table_->GetComponentsInChildren<BlackHoleAI>());
  }
  Frame();  // the table starts: stock, holes, elements
  // The in-game screen's main camera: 40 degrees for episodes 1 and 2, 50 for the later ones
  // (MenuController::SetupLevelPost); a swipe's tilt of the aiming plane depends on it.
  if (Camera* camera = Camera::Main(*engine_)) camera->SetFieldOfView(level <= 40 ? 40.0f : 50.0f);
  balls_ = BallController::Instance();
  if (balls_ == nullptr || Table() == nullptr) return false;
  // The first ball, as the play controller places it: the current colour (blue), else the first
  // colour with stock. The first shot comes once the level has been set up and the player could
  // see it (1.5 s).
  balls_->CreateBallCurrentColor();
  for (ColorEnum color : kAllColors)
    if (!balls_->BallCreated() && Table()->CanCreateBall(color)) balls_->CreateBall(color);
  next_ball_ = 1 << 30;
  earliest_ = 75;
  return true;
}

bool TableSim::EnsureBall(ColorEnum color) {
  TableController* table = Table();
  if (table == nullptr || !table->CanCreateBall(color)) return false;
  GameObject* waiting = balls_->BallCreated() ? balls_->Ball() : nullptr;
  BallAI* ai = waiting ? waiting->GetComponent<BallAI>() : nullptr;
  if (ai == nullptr || ai->Color != color) balls_->CreateBall(color);  // the colour button
  return balls_->BallCreated();
}

void TableSim::AutoBall() {
  // The play controller's next ball, 1 s after a shot, in the current colour (none when that
  // colour has run out: the player then taps a colour button).
  TableController* table = Table();
  if (table == nullptr || balls_->BallCreated() || Step() < next_ball_ || table->RemainingBalls() <= 0) return;
  next_ball_ = 1 << 30;
  balls_->CreateBallCurrentColor();
}

bool TableSim::PlayAll(const std::vector<Shot>& shots, int until) {
  for (size_t i = 0; i < shots.size(); ++i)
    if (!Play(shots[i], {}, i + 1 < shots.size() ? shots[i + 1].step - 1 : until).played) return false;
  return true;
}

Vec2 TableSim::Release(Vec2 from, Vec2 to, const Hand& hand) {
  if (hand.spread == 0) return to;
  return to + Vec2{std::cos(hand.angle), std::sin(hand.angle)} * (hand.spread * (to - from).Length());
}

Outcome TableSim::Play(const Shot& shot, const Hand& hand, int until) {
  Outcome out;
  late_hits_.clear();
  TableController* table = Table();
  // The finger goes down one frame before the shot's: the table must not have passed that frame.
  if (table == nullptr || shot.step < earliest_ || Step() > shot.step - 1) return out;
  if (shot.force < kSliderMin - 1e-4f || shot.force > kSliderMax + 1e-4f) return out;  // no slider position
  // Run the table until the frame before the shot's; the next ball comes 1 s after the last shot.
  const std::vector<bool> open_at_entry = OpenMask();
  while (Step() < shot.step - 1) {
    AutoBall();
    Frame();
  }
  AutoBall();
  {
    const std::vector<bool> now = OpenMask();
    for (size_t i = 0; i < now.size() && i < open_at_entry.size(); ++i)
      if (open_at_entry[i] && !now[i]) late_hits_.push_back(static_cast<int>(i));
  }
  if (!EnsureBall(shot.color)) return out;
  balls_->Force = shot.force;  // the slider
  const int holes_before = OpenHoles();
  const std::vector<bool> open_before = OpenMask();
  const int wrong_before = table->WrongBalls();
  switches_before_ = SwitchesOn();
  if (shot.direct) {
    Frame();
    balls_->ShootDirect();  // the button, between frames as the interface calls it
    Frame();
  } else {
    auto swipe = balls_->SwipeToward(shot.x, shot.z);
    if (!swipe) return out;
    const Vec2 release = Release(swipe->first, swipe->second, hand);
    // The finger goes down on the ball one frame before the shot's and leaves the screen in it,
    // at screen points written as the console's touches take them.
    Input& input = engine_->System<Input>();
    input.FeedTouch(TouchPhase::Began, Rounded(swipe->first, decimals_));
    Frame();
    input.FeedTouch(TouchPhase::Ended, Rounded(release, decimals_));
    Frame();
    if (balls_->BallCreated()) return out;  // the swipe was refused
  }
  ++shots_;
  out.played = true;
  next_ball_ = shot.step + kNextBallSteps;
  out.settled_step = Settle(holes_before, until);
  out.holes = holes_before - OpenHoles();
  const std::vector<bool> open_after = OpenMask();
  for (size_t i = 0; i < open_after.size() && i < open_before.size(); ++i)
    if (open_before[i] && !open_after[i]) out.hit.push_back(static_cast<int>(i));
  out.wrong = table->WrongBalls() > wrong_before;
  out.switched = SwitchesOn() > switches_before_;
  // The next shot waits for the table to rest (the search's habit), but a table run only up to the
  // next stored shot has not rested: that shot comes when its ball is back.
  earliest_ = out.settled_step >= until ? shot.step + kNextBallSteps + 5
                                        : std::max(out.settled_step + 3, shot.step + kNextBallSteps + 5);
  return out;
}

int TableSim::Settle(int holes_before, int until) {
  int resting = 0;
  TableController* table = Table();
  GameObject* shot_ball = nullptr;
  if (paths_) {
    paths_->emplace_back();
    const auto list = balls_->BallsList();
    if (!list.empty()) shot_ball = &list.back()->gameObject();
  }
  for (int i = 0; i < kMaxShotSteps && Step() < until; ++i) {
    AutoBall();
    Frame();
    if (paths_ && i % 3 == 0) {
      bool alive = false;
      for (BallAI* b : balls_->BallsList()) alive = alive || &b->gameObject() == shot_ball;
      if (alive) paths_->back().push_back({shot_ball->transform().position().x, shot_ball->transform().position().z});
    }
    if (OpenHoles() != holes_before || table->WrongBalls() > 0) break;
    if (SwitchesOn() > switches_before_) break;  // the wall is open: the next shot has 10 s
    bool moving = false;
    for (BallAI* b : balls_->BallsList())
      if (b->body() && !b->body()->isKinematic()) moving = moving || b->body()->velocity().Length() > 0.05f;
    resting = i >= 30 && !moving ? resting + 1 : 0;
    if (resting >= 15) break;
  }
  return Step();
}

}  // namespace vx::solver
