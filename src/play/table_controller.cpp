/*
 * Keeps one level's ball stock and decides what a ball dropping into a hole means. Start copies
 * the maxima into the remaining counts and registers with the ball and game controllers; after
 * that, shots lower the counts and extra balls raise maximum and remaining together. Holes add
 * themselves to two lists: one shrinks as holes are hit, the other keeps them for later queries.
 * OnBallInHole judges a drop, raises the play signals and tells the game controller, which also
 * hears of completion once no hole is open. Drops and switch triggers are ignored while the game
 * controller reports the level finished.
 */
#include "play/table_controller.h"

#include <algorithm>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/physics/physics_world.h"
#include "play/arrow_switch_target.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/play_signals.h"

namespace vx {

namespace {
constexpr std::string_view kArrowTag = "Arrow";
}

// The keys name the settings of the table resource, so renaming one cuts its field off from values
// stored under the old key.
void TableController::Bind(FieldBinder& b) {
  b.Field("BallPosition", BallPosition);
  b.Field("CameraPosition", CameraPosition);
  b.Field("MaxNeutralBalls", MaxNeutralBalls);
  b.Field("MaxBlueBalls", MaxBlueBalls);
  b.Field("MaxYellowBalls", MaxYellowBalls);
  b.Field("MaxGreenBalls", MaxGreenBalls);
  b.Field("MaxRedBalls", MaxRedBalls);
  b.Field("BallInHoleAudioClip", BallInHoleAudioClip);
  b.Field("WrongBallInHoleAudioClip", WrongBallInHoleAudioClip);
  b.Field("NeutralBallHoleFx", NeutralBallHoleFx);
  b.Field("BlueBallHoleFx", BlueBallHoleFx);
  b.Field("YellowBallHoleFx", YellowBallHoleFx);
  b.Field("GreenBallHoleFx", GreenBallHoleFx);
  b.Field("RedBallHoleFx", RedBallHoleFx);
  b.Field("WrongBallInHoleFx", WrongBallInHoleFx);
  b.Field("BlueTargetFx", BlueTargetFx);
  b.Field("YellowTargetFx", YellowTargetFx);
  b.Field("GreenTargetFx", GreenTargetFx);
  b.Field("RedTargetFx", RedTargetFx);
}

void TableController::Awake() {
  ClaimSceneInstance(this);
  audio_ = gameObject().GetComponent<AudioSource>();
}

// The counts are copied before the two registrations, so a controller that reads them while
// registering sees the full stock. Either controller may be absent; the table then starts without
// it.
void TableController::Start() {
  neutral_balls_ = MaxNeutralBalls;
  blue_balls_ = MaxBlueBalls;
  yellow_balls_ = MaxYellowBalls;
  green_balls_ = MaxGreenBalls;
  red_balls_ = MaxRedBalls;
  started_ = true;
  start_step_ = engine().System<PhysicsWorld>().stepCount();
  if (BallController* balls = BallController::Instance()) balls->RegisterTableController(this);
  if (GameController* game = GameController::Instance()) game->RegisterTableController(this);
  // With maxima of 2, 3, 0, 0 and 1 the result is 3. It is computed once here, so extra balls
  // added later do not change it.
  num_holes_ = 0;
  for (int maximum : {MaxNeutralBalls, MaxBlueBalls, MaxYellowBalls, MaxGreenBalls, MaxRedBalls})
    if (maximum > 0) ++num_holes_;
}

// --- counts --------------------------------------------------------------------------------------

int* TableController::RemainingSlot(ColorEnum color) {
  switch (color) {
    case ColorEnum::NoColor: return &neutral_balls_;
    case ColorEnum::Blue: return &blue_balls_;
    case ColorEnum::Yellow: return &yellow_balls_;
    case ColorEnum::Green: return &green_balls_;
    case ColorEnum::Red: return &red_balls_;
  }
  // Reached only by a value outside the five colours; callers must test for null before using the
  // slot.
  return nullptr;
}

int* TableController::MaxSlot(ColorEnum color) {
  switch (color) {
    case ColorEnum::NoColor: return &MaxNeutralBalls;
    case ColorEnum::Blue: return &MaxBlueBalls;
    case ColorEnum::Yellow: return &MaxYellowBalls;
    case ColorEnum::Green: return &MaxGreenBalls;
    case ColorEnum::Red: return &MaxRedBalls;
  }
  return nullptr;
}

int TableController::Balls(ColorEnum color) const {
  // The lookup is non-const because other callers write through the pointer. Here it is only read,
  // so the cast changes nothing in the object.
  const int* slot = const_cast<TableController*>(this)->RemainingSlot(color);
  return slot ? *slot : 0;
}

int TableController::MaxBalls(ColorEnum color) const {
  const int* slot = const_cast<TableController*>(this)->MaxSlot(color);
  return slot ? *slot : 0;
}

int TableController::RemainingBalls() const {
  return neutral_balls_ + blue_balls_ + yellow_balls_ + green_balls_ + red_balls_;
}

std::vector<HoleAI*> TableController::OpenHoles() const {
  std::vector<HoleAI*> out;
  for (const auto& hole : holes_)
    if (hole) out.push_back(hole.get());
  return out;
}

std::vector<HoleAI*> TableController::AllHoles() const {
  std::vector<HoleAI*> out;
  for (const auto& hole : all_holes_)
    if (hole) out.push_back(hole.get());
  return out;
}

// Walks the holes below the table object instead of the registered lists, so it also works before
// any hole has started. The find keeps a colour with several holes from being listed twice.
std::vector<ColorEnum> TableController::ColorsWithoutStock() const {
  std::vector<ColorEnum> out;
  for (HoleAI* hole : const_cast<GameObject&>(gameObject()).GetComponentsInChildren<HoleAI>(true))
    if (MaxBalls(hole->Color) <= 0 && std::find(out.begin(), out.end(), hole->Color) == out.end())
      out.push_back(hole->Color);
  return out;
}

// The check runs from holes to stock only: a colour that has balls but no hole passes.
std::string TableController::CheckTable(GameObject& table, std::string_view file) {
  TableController* controller = table.GetComponentInChildren<TableController>(true);
  if (controller == nullptr) return "table " + std::string(file) + " has no TableController";
  std::string colors;
  for (ColorEnum color : controller->ColorsWithoutStock()) {
    if (!colors.empty()) colors += ", ";
    colors += std::string(ToString(color));
  }
  if (colors.empty()) return "";
  return "table " + std::string(file) + " has holes of colours without stock: " + colors;
}

// --- operations ----------------------------------------------------------------------------------

void TableController::RegisterHoleAI(HoleAI* hole) {
  if (hole == nullptr) return;
  // Register a hole once. A second call would add a second open entry, and since a hit removes
  // just one, the table could not complete on that hit.
  holes_.emplace_back(hole);
  all_holes_.emplace_back(hole);
}

bool TableController::CanCreateBall(ColorEnum color) const { return Balls(color) > 0; }

// Raises both numbers by the same amount, so the balls already shot stay the difference between
// them: 5 maximum and 2 remaining become 8 and 5 for a count of 3. Before Start only the maximum
// matters, because Start copies it over the remaining count.
void TableController::AddExtraBalls(ColorEnum color, int count) {
  int* maximum = MaxSlot(color);
  int* remaining = RemainingSlot(color);
  if (maximum == nullptr || remaining == nullptr) return;
  if (count <= 0) {
    Log::Warning("TableController: " + std::to_string(count) + " extra balls asked for; nothing added");
    return;
  }
  *maximum += count;
  *remaining += count;
}

void TableController::OnBallShot(BallAI* ball) {
  if (ball == nullptr) return;
  if (int* remaining = RemainingSlot(ball->Color); remaining && *remaining > 0) --*remaining;
}

void TableController::OnBallInHole(BallAI* ball, HoleAI* hole) {
  if (ball == nullptr || hole == nullptr) return;
  GameController* game = GameController::Instance();
  if (game != nullptr && game->IsLevelFinished()) return;
  const Vec3 at = hole->transform().position();
  // A neutral ball fits every hole, while a coloured one needs its own colour. Blue into red is
  // wrong, and so is blue into a neutral hole; neutral into red scores.
  if (ball->Color != ColorEnum::NoColor && ball->Color != hole->Color) {
    ++wrong_balls_;
    Spawn(WrongBallInHoleFx, at);
    PlayClip(WrongBallInHoleAudioClip);
    PlaySignals::WrongBall.Raise(hole);
    if (game != nullptr) game->OnWrongBallInHole(ball->Color, hole);
    return;
  }
  std::erase_if(holes_, [](const Ref<HoleAI>& h) { return !h; });  // holes destroyed with their objects
  // A hole that was hit earlier is no longer listed, so another fitting ball brings no effect,
  // sound, signal or score.
  auto it = std::find_if(holes_.begin(), holes_.end(), [hole](const Ref<HoleAI>& h) { return h.get() == hole; });
  if (it != holes_.end()) {
    // Removed before the signal and the game call, so a listener that asks for the open holes no
    // longer gets this one.
    holes_.erase(it);
    ShowHitEffects(*hole);
    PlayClip(BallInHoleAudioClip);
    PlaySignals::HoleScored.Raise(hole);
    if (game != nullptr) game->OnBallInHole(ball->Color, hole);
  }
  // Stands outside the match above because dropping destroyed holes can also empty the list. It
  // comes after the score call, so the last hit is reported before completion.
  if (holes_.empty() && game != nullptr) game->OnBallInHoleCompleted();
}

void TableController::OnSwitchActivated(Component* switchElement) {
  GameController* game = GameController::Instance();
  if (game != nullptr && game->IsLevelFinished()) return;
  // The tag only narrows the search; the cast finds the components that react, and one object may
  // have several. Those already being destroyed are passed over.
  for (GameObject* object : engine().FindObjectsWithTag(kArrowTag))
    for (const auto& component : object->components())
      if (auto* arrow = dynamic_cast<ArrowSwitchTarget*>(component.get()); arrow && !component->IsDestroying())
        arrow->SwitchArrow(switchElement);
}

// --- effects and sounds --------------------------------------------------------------------------

void TableController::ShowHitEffects(HoleAI& hole) {
  const Vec3 at = hole.transform().position();
  switch (hole.Color) {
    case ColorEnum::NoColor: Spawn(NeutralBallHoleFx, at); break;
    case ColorEnum::Blue: Spawn(BlueBallHoleFx, at); break;
    case ColorEnum::Yellow: Spawn(YellowBallHoleFx, at); break;
    case ColorEnum::Green: Spawn(GreenBallHoleFx, at); break;
    case ColorEnum::Red: Spawn(RedBallHoleFx, at); break;
  }
  // There is one marker per colour, so the first hit hides it even if other holes of that colour
  // are open. Neutral holes have no marker and leave the pointer null.
  Ref<GameObject>* marker = nullptr;
  switch (hole.Color) {
    case ColorEnum::Blue: marker = &BlueTargetFx; break;
    case ColorEnum::Yellow: marker = &YellowTargetFx; break;
    case ColorEnum::Green: marker = &GreenTargetFx; break;
    case ColorEnum::Red: marker = &RedTargetFx; break;
    default: break;
  }
  if (marker != nullptr && *marker) (*marker)->SetActive(false);
}

void TableController::Spawn(const std::string& prefab, const Vec3& at) {
  if (prefab.empty()) return;
  // Kept under the table so the effects go with it at the next setup. Placed before it wakes:
  // a burst that plays on awake throws its sparks from where it is then.
  GameObject* effect =
      engine().System<PrefabLibrary>().Instantiate(prefab, transform().InverseTransformPoint(at), &transform());
  // Instantiate was given a point local to the table; this sets the same spot in world space.
  if (effect != nullptr) effect->transform().SetPosition(at);
}

void TableController::PlayClip(const std::string& clip) {
  if (clip.empty() || !audio_) return;
  if (auto sound = engine().System<AudioMixer>().Clip(clip)) audio_->PlayOneShot(sound);
}

}  // namespace vx
