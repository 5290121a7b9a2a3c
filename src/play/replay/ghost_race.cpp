/*
 * Races the player against a recorded play. Start runs the recording in the real game with input
 * muted, and Trace stores the balls and the holes done for each late update once the table exists.
 * When the recording ends, NextFrame either gives up or loads the level again for the player, and
 * the new table's event calls BeginRacing. From then on PlaceGhosts shows the traced frame that
 * matches the time raced, until Stop clears up. The phase runs Off, Tracing, Racing, Off, and the
 * same table event serves both running phases.
 */
#include "play/replay/ghost_race.h"

#include <algorithm>

#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/interface_language.h"
#include "menus/menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_text.h"
#include "play/ball_ai.h"
#include "play/game_controller.h"
#include "play/replay/replay.h"
#include "play/replay/replay_player.h"
#include "play/replay/replay_recorder.h"
#include "play/replay/replay_watch.h"
#include "play/table_controller.h"

namespace vx {
namespace {

// While the play is traced, one frame in this many is drawn, so the window shows it is under way.
constexpr int kTraceDrawEvery = 30;

// Counts the holes no longer open: 5 on the table with 2 open gives 3. It reads the live table, so
// it serves the recorded play while tracing and the player while racing.
int HolesDone() {
  TableController* table = TableController::Instance();
  return table != nullptr ? static_cast<int>(table->AllHoles().size() - table->OpenHoles().size()) : 0;
}

int HolesOnTable() {
  TableController* table = TableController::Instance();
  return table != nullptr ? static_cast<int>(table->AllHoles().size()) : 0;
}

}  // namespace

GhostRace::GhostRace(Engine& engine)
    : engine_(engine),
      table_(GameController::OnTableCreatedEvent, [this] {
        // While tracing, the table's creation opens the way for Trace. While racing, begun_ lets
        // only the first table start the clock, so a later one cannot restart a running race.
        if (phase_ == Phase::Tracing) table_seen_ = true;
        if (phase_ == Phase::Racing && !begun_) BeginRacing();
      }) {}

GhostRace::~GhostRace() = default;

bool GhostRace::Start(const Replay& replay, const std::string& who) {
  GameManager* game = GameManager::Instance();
  if (phase_ != Phase::Off || game == nullptr || !game->IsGameInitialized() || engine_.System<ReplayWatch>().IsWatching()) {
    Log::Warning("ghost: the race cannot start now (a race or a watch is on, or no game runs)");
    return false;
  }
  if (!replay.startsAtTable) {
    Log::Warning("ghost: the play was recorded by an older game, which did not start at the table; it cannot be raced");
    return false;
  }
  who_ = who;
  level_ = replay.level;
  // Traced times count from the recording's own clock start; BeginRacing later moves origin_ to
  // the live clock, so both runs are measured in seconds from their origin.
  origin_ = replay.clock.time;
  table_seen_ = false;
  trace_.clear();
  trace_.reserve(replay.frames.size());
  ghosts_.clear();
  hud_ = Ref<GameObject>();
  phase_ = Phase::Tracing;
  begun_ = false;
  player_ = std::make_unique<ReplayPlayer>(engine_, replay, ReplayPlayer::Start::RunningGame);
  game->SetWatchingReplay(true);
  engine_.System<Input>().SetMuted(true);
  engine_.SetFrameSource([this] { return NextFrame(); });
  if (MenuManager* menus = MenuManager::Instance())
    menus->ShowQuickMessage(std::string(Localized(menus->Language(), "Getting the ghost ready...",
                                                  "Le fantôme se prépare...", "Preparando el fantasma...")));
  return true;
}

// Passes on the recorded frame lengths while the player has some left. The first call without one
// settles the outcome: it gives input and recording back, then starts the race or reports that
// there is none.
std::optional<double> GhostRace::NextFrame() {
  if (player_ == nullptr) return std::nullopt;
  if (std::optional<double> seconds = player_->NextFrame()) {
    // Draws when the trace holds 0, 30, 60 frames and so on. Until the table appears the trace
    // stays empty, so those loading frames are all drawn.
    if (trace_.size() % kTraceDrawEvery != 0) engine_.SkipDrawingThisFrame();
    return seconds;
  }
  // Outcome and message are taken out before the player is destroyed, since both are needed below.
  const bool reproduced = player_->outcome() == ReplayPlayer::Outcome::Reproduced;
  const std::string message = player_->message();
  player_.reset();  // gives the movers' seed setting back
  engine_.System<Input>().SetMuted(false);
  engine_.System<ReplayRecorder>().SetEnabled(true);
  GameManager* game = GameManager::Instance();
  LevelItem* level = game != nullptr ? game->WorldsList().FindLevel(level_) : nullptr;
  // A recording that did not reproduce would give a ghost of some other play, and an empty trace
  // has nothing to show; both end here with the game out of watching mode.
  if (!reproduced || level == nullptr || trace_.empty()) {
    Log::Warning("ghost: the play to race went another way (" + message + "); no race");
    phase_ = Phase::Off;
    if (game != nullptr) game->SetWatchingReplay(false);
    if (MenuManager* menus = MenuManager::Instance())
      menus->ShowMsgBox(std::string(Localized(menus->Language(), "This play cannot be raced here.",
                                              "Cette partie ne peut pas être courue ici.",
                                              "Esta partida no puede correrse aquí.")),
                        "Info");
    return std::nullopt;
  }
  Log::Info("ghost: " + std::to_string(trace_.size()) + " frames traced; the race begins");
  // The traced win's dialog must not keep the player's result: the game stays watching until the
  // level is set up again, for the player.
  phase_ = Phase::Racing;
  // Acts once: it ends watching mode at the first ready event, then drops its own subscription so
  // that later levels do not trigger it.
  release_ = Subscription(GameManager::OnLevelIsReadyForSetupEvent, [this] {
    if (GameManager* g = GameManager::Instance()) g->SetWatchingReplay(false);
    release_.Reset();
  });
  if (MenuManager* menus = MenuManager::Instance()) menus->HideQuickMessage();
  // Comes after the phase change and the subscription, because the load leads to the events that
  // both of them wait for.
  game->LoadLevel(level);
  return std::nullopt;
}

void GhostRace::OnLateUpdate() {
  // Nothing is stored before the table exists, and player_ is tested because it is gone as soon as
  // the recording has ended.
  if (phase_ == Phase::Tracing && table_seen_ && player_ != nullptr) Trace();
  if (phase_ == Phase::Racing && begun_) PlaceGhosts();
}

void GhostRace::Trace() {
  TraceFrame frame;
  frame.time = engine_.time().time() - origin_;
  frame.holesDone = HolesDone();
  for (GameObject* object : engine_.Objects(false)) {
    if (object->GetComponent<BallAI>() == nullptr) continue;
    auto* renderer = object->GetComponent<MeshRenderer>();
    // The scale is taken with all parents counted in, because the ghost gets it as its local scale
    // without having the ball's parents. An object without a renderer leaves the material path
    // empty.
    frame.balls.push_back({object->transform().position(), object->transform().rotation(), object->transform().lossyScale(),
                           renderer != nullptr ? renderer->materialPath : std::string()});
  }
  trace_.push_back(std::move(frame));
}

void GhostRace::BeginRacing() {
  begun_ = true;
  // The ghost starts at zero now, when the player's table is created, not when the load began, so
  // loading time costs the player nothing.
  origin_ = engine_.time().time();
  race_time_ = 0;
  shown_ = 0;
  ShowHud();
  // The race ends when the player leaves the level (another level, play again, the menus).
  loading_ = Subscription(GameManager::OnLoadingStarted, [this] { Stop(); });
  // Subscribed only once the table is there: the race's own load raises the ready event too, and
  // would otherwise end the race before it began.
  ready_ = Subscription(GameManager::OnLevelIsReadyForSetupEvent, [this] { Stop(); });
  menu_ = Subscription(GameManager::OnMainMenuEvent, [this] { Stop(); });
  PlaceGhosts();
}

size_t GhostRace::FrameAt(double seconds) const {
  // Traced times rise frame by frame: the last frame ending at or before `seconds` (a hair of
  // rounding allowed, so a frame due now is shown now).
  auto it = std::upper_bound(trace_.begin(), trace_.end(), seconds + 1e-9,
                             [](double t, const TraceFrame& f) { return t < f.time; });
  // With traced times 0.00, 0.02 and 0.04, asking for 0.03 finds 0.04 and steps back to index 1.
  // Past 0.04 the search hits the end and the last frame stays shown; before the first time, index
  // 0 is used. The caller must make sure the trace is not empty.
  return it == trace_.begin() ? 0 : static_cast<size_t>(it - trace_.begin()) - 1;
}

int GhostRace::ghostHoles() const { return trace_.empty() ? 0 : trace_[std::min(shown_, trace_.size() - 1)].holesDone; }

// Hidden ghosts are included; those whose object has been destroyed are left out.
std::vector<GameObject*> GhostRace::Ghosts() const {
  std::vector<GameObject*> out;
  for (const Ref<GameObject>& g : ghosts_)
    if (GameObject* o = g.get()) out.push_back(o);
  return out;
}

std::shared_ptr<Material> GhostRace::GhostMaterial(const std::string& ball_material) {
  for (const auto& [name, material] : materials_)
    if (name == ball_material) return material;
  // Works on a copy, since changing the library's material would fade the player's own balls as
  // well. One copy is kept per ball material and shared by all ghosts using it, also in later
  // races.
  auto ghost = std::make_shared<Material>(*engine_.System<MaterialLibrary>().Get(ball_material));
  ghost->name = ball_material + " (ghost)";
  ghost->color.a = kGhostAlpha;
  ghost->transparent = true;
  ghost->emission = 0.3f;
  materials_.emplace_back(ball_material, ghost);
  return ghost;
}

// Ghost i shows ball i of the frame; there is no lasting link to one particular ball. When a ball
// leaves the trace, the ones after it move down a place, which is why position, scale and material
// are all set anew from the frame.
void GhostRace::PlaceGhosts() {
  if (trace_.empty()) return;
  race_time_ = engine_.time().time() - origin_;
  shown_ = FrameAt(race_time_);
  const TraceFrame& frame = trace_[shown_];
  for (size_t i = 0; i < frame.balls.size(); ++i) {
    // Ghosts are made as the frames need them, and one whose object has been destroyed is replaced
    // in its own slot so the indices still match the balls.
    if (i == ghosts_.size() || ghosts_[i].get() == nullptr) {
      GameObject* made = engine_.CreateObject("GhostBall" + std::to_string(i + 1));
      auto* renderer = made->AddComponent<MeshRenderer>();
      renderer->shape = MeshRenderer::Shape::Sphere;
      if (i == ghosts_.size()) ghosts_.emplace_back(made);
      else ghosts_[i] = Ref<GameObject>(made);
    }
    GameObject* ghost = ghosts_[i].get();
    const GhostBall& ball = frame.balls[i];
    ghost->SetActive(true);
    ghost->transform().SetPosition(ball.position);
    ghost->transform().SetRotation(ball.rotation);
    ghost->transform().SetLocalScale(ball.scale);
    // The renderer keeps the ball's path, not the ghost material's name, so this comparison swaps
    // the material only when the slot now shows a ball of another material.
    if (auto* renderer = ghost->GetComponent<MeshRenderer>(); renderer && renderer->materialPath != ball.material) {
      renderer->materialPath = ball.material;
      renderer->SetMaterial(GhostMaterial(ball.material));
    }
  }
  // Spare ghosts are hidden, not destroyed: going from 3 balls to 2 switches off the third, and a
  // later frame with 3 switches it on again.
  for (size_t i = frame.balls.size(); i < ghosts_.size(); ++i)
    if (GameObject* ghost = ghosts_[i].get()) ghost->SetActive(false);
  // Over the level's playing screen (letterboxed in a window of another shape), as the replay
  // controls are.
  if (GameObject* hud = hud_.get())
    if (Canvas* own = hud->GetComponent<Canvas>())
      if (GameObject* playing = engine_.Find("PlayingCanvas"))
        if (Canvas* canvas = playing->GetComponent<Canvas>(); canvas && canvas->viewport() != own->viewport())
          own->SetViewport(canvas->viewport());
  // Without the label the race goes on and only the score line is missing. The line reads like
  // "You 2/5   NAME 3/5", the second count coming from the traced frame now shown.
  if (Text* text = hud_text_.get()) {
    const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
    const std::string of = "/" + std::to_string(HolesOnTable());
    // Written only when it changes: a new text is laid out again.
    std::string line = std::string(Localized(lang, "You", "Vous", "Tú")) + " " + std::to_string(HolesDone()) + of + "   " +
                       who_ + " " + std::to_string(ghostHoles()) + of;
    if (line != text->text()) text->SetText(std::move(line));
  }
}

void GhostRace::ShowHud() {
  GameObject* hud = engine_.System<PrefabLibrary>().Instantiate(kHudPrefab);
  hud_ = Ref<GameObject>(hud);
  if (hud == nullptr) return;  // the library said why
  if (Transform* label = hud->transform().Find("GhostRaceBand/GhostRaceLabel")) hud_text_ = Ref<Text>(label->gameObject().GetComponent<Text>());
}

void GhostRace::Stop() {
  // Several events of one level change can each call this; after the first the phase is Off and
  // the rest do nothing.
  if (phase_ == Phase::Off) return;
  if (player_ != nullptr) return;  // tracing: it ends with its play
  phase_ = Phase::Off;
  loading_.Reset();
  ready_.Reset();
  menu_.Reset();
  for (const Ref<GameObject>& g : ghosts_)
    if (GameObject* o = g.get()) engine_.Destroy(o);
  if (GameObject* hud = hud_.get()) engine_.Destroy(hud);
  ghosts_.clear();
  hud_ = Ref<GameObject>();
  hud_text_ = Ref<Text>();
  Log::Info("ghost: the race is over");
}

}  // namespace vx
