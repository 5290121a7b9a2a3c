// Every table of the catalogue: it loads, its stock and holes fit together and sit on the felt,
// and the shots stored for each level in level_solutions.json win it through the console on the
// real physics. A solver (disabled, run by hand) finds those shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/services/app_folders.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/elements/element_card.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/switch_ai.h"
#include "play/play_back.h"
#include "play/play_fixture.h"
#include "play/replay/replay_file.h"
#include "play/replay/replay_recorder.h"
#include "play/replay/replay_watch.h"
#include "play/table_seed.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

constexpr int kTables = 80;
constexpr float kHalfWidth = 4.0f;
constexpr float kNearZ = 1.5f;
constexpr float kFarZ = -15.5f;
// A hole's trigger lies 0.05 inside its rim (only a ball that has dropped into it counts).
constexpr float kTriggerInset = 0.05f;

struct P {
  float x, z;
};
struct Wall {
  std::string name;
  float x0, x1, z0, z1;
};
struct Hole {
  ColorEnum color;
  P at;
  float radius;
};

float PointBox(P p, const Wall& w) {
  return std::hypot(std::max({w.x0 - p.x, 0.0f, p.x - w.x1}), std::max({w.z0 - p.z, 0.0f, p.z - w.z1}));
}

/// Reads a table's holes and walls from its objects.
void ReadTable(GameObject& table, std::vector<Hole>& holes, std::vector<Wall>& walls) {
  for (HoleAI* hole : table.GetComponentsInChildren<HoleAI>(true)) {
    const Vec3 p = hole->transform().position();
    const CylinderCollider* trigger = hole->gameObject().GetComponent<CylinderCollider>();
    holes.push_back({hole->Color, {p.x, p.z}, trigger ? trigger->radius() + kTriggerInset : 0.0f});
  }
  // Walls: the boxes under Elements (the table elements carry no solid box of their own), a
  // switch's wall among them.
  for (Transform* group : table.transform().children())
    if (group->gameObject().name() == "Elements")
      for (Transform* w : group->children()) {
        BoxCollider* box = w->gameObject().GetComponent<BoxCollider>();
        if (box == nullptr || box->isTrigger()) continue;
        const Vec3 c = w->position(), s = w->lossyScale();
        walls.push_back({w->gameObject().name(), c.x - s.x / 2, c.x + s.x / 2, c.z - s.z / 2, c.z + s.z / 2});
      }
}

std::string TablePath(int n) { return "Prefabs/Levels/Level" + std::to_string(n); }
int UniqueOf(int n) { return 10000 + ((n - 1) / 20 + 1) * 100 + (n - 1) % 20 + 1; }

class LevelTablesTest : public PlayFixture {};

TEST_F(LevelTablesTest, EveryTableLoadsWithHolesItsStockCanFillOnTheFeltAndAWayIntoEach) {
  BootToMainMenu();
  for (int n = 1; n <= kTables; ++n) {
    SCOPED_TRACE(TablePath(n));
    GameObject* table = engine.System<PrefabLibrary>().Instantiate(TablePath(n));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TableController::CheckTable(*table, TablePath(n)), "");
    TableController* tc = table->GetComponentInChildren<TableController>(true);
    ASSERT_NE(tc, nullptr);
    std::vector<Hole> holes;
    std::vector<Wall> walls;
    ReadTable(*table, holes, walls);
    ASSERT_FALSE(holes.empty());

    // Enough balls of each colour for its holes (white balls only for white holes: no coloured ball fits them).
    std::map<ColorEnum, int> need;
    for (const Hole& h : holes) ++need[h.color];
    for (ColorEnum c : kAllColors) {
      if (c != ColorEnum::NoColor) {
        EXPECT_EQ(tc->MaxBalls(c) > 0, need[c] > 0) << "stock without holes: " << ToString(c);
      }
      EXPECT_GE(tc->MaxBalls(c), need[c]) << ToString(c);
    }
    // White balls are played first and only when there are no blue ones (no button picks white).
    if (tc->MaxBalls(ColorEnum::NoColor) > 0) {
      EXPECT_EQ(tc->MaxBalls(ColorEnum::Blue), 0);
    }

    // Holes lie on the felt, apart from each other and from the walls; the stored wins below show
    // each one has a way in for a player's hands.
    for (size_t i = 0; i < holes.size(); ++i) {
      const P p = holes[i].at;
      const float r = holes[i].radius;
      SCOPED_TRACE("hole " + std::to_string(i + 1));
      EXPECT_GE(r, 0.4f);
      EXPECT_LE(std::fabs(p.x) + r, kHalfWidth);
      EXPECT_LE(p.z + r, kNearZ);
      EXPECT_GE(p.z - r, kFarZ);
      for (size_t j = i + 1; j < holes.size(); ++j)
        EXPECT_GE(std::hypot(p.x - holes[j].at.x, p.z - holes[j].at.z), r + holes[j].radius + 0.2f) << "hole " << j + 1;
      for (const Wall& w : walls) EXPECT_GE(PointBox(p, w), r + 0.05f) << w.name;
    }
    // Walls stay inside the rails.
    for (const Wall& w : walls) {
      EXPECT_GE(w.x0, -kHalfWidth - 0.01f) << w.name;
      EXPECT_LE(w.x1, kHalfWidth + 0.01f) << w.name;
      EXPECT_GE(w.z0, kFarZ) << w.name;
    }
    engine.Destroy(table);
    Frames(1);
  }
}

// What the catalogue teaches, table by table: the first five tables are plain; then a new kind of
// element comes every two or three levels, alone on its first table; coloured switches meet
// switchable arrows of their colour and of another; movers come on paths of 1, 3 and 4 cars at
// other speeds than the usual 3; holes, barriers and circular movers are not all alike.
TEST_F(LevelTablesTest, ElementsComeInOneAtATimeAndTheTablesCoverTheRules) {
  BootToMainMenu();
  std::map<ElementCard::Kind, int> first;
  int coloured_switch_levels = 0, mover_levels = 0;
  std::set<size_t> car_counts;
  std::set<float> hole_sizes, mover_speeds, barrier_paces, circular_turns;
  for (int n = 1; n <= kTables; ++n) {
    SCOPED_TRACE(TablePath(n));
    GameObject* table = engine.System<PrefabLibrary>().Instantiate(TablePath(n));
    ASSERT_NE(table, nullptr);
    const std::vector<ElementCard::Kind> kinds = ElementCard::KindsOn(*table);
    if (n <= 5) {
      EXPECT_TRUE(kinds.empty()) << "levels 1 to 5 are plain";
    }
    for (ElementCard::Kind k : kinds)
      if (!first.count(k)) {
        first[k] = n;
        EXPECT_EQ(kinds.size(), 1u) << ElementCard::Name(k) << " comes in alone";
      }
    for (SwitchAI* sw : table->GetComponentsInChildren<SwitchAI>()) {
      if (sw->Color == ColorEnum::NoColor) continue;
      bool matching = false, other = false;
      for (ArrowAI* a : table->GetComponentsInChildren<ArrowAI>())
        if (a->CanBeSwitched) (PassesColorRule(a->Color, sw->Color) ? matching : other) = true;
      coloured_switch_levels += matching && other ? 1 : 0;
    }
    bool other_movers = false;
    for (MoverPath* m : table->GetComponentsInChildren<MoverPath>()) {
      car_counts.insert(m->Cars.size());
      mover_speeds.insert(m->Speed);
      other_movers = other_movers || m->Cars.size() != 2 || m->Speed != 3.0f;
    }
    mover_levels += other_movers ? 1 : 0;
    for (HoleAI* h : table->GetComponentsInChildren<HoleAI>()) hole_sizes.insert(h->gameObject().GetComponent<CylinderCollider>()->radius());
    for (BarrierHoleAI* b : table->GetComponentsInChildren<BarrierHoleAI>()) barrier_paces.insert(b->MovementTime);
    for (MovCircularAI* c : table->GetComponentsInChildren<MovCircularAI>()) circular_turns.insert(c->time);
    engine.Destroy(table);
    Frames(1);
  }
  std::vector<int> firsts;
  for (ElementCard::Kind k : ElementCard::kAllKinds) {
    ASSERT_TRUE(first.count(k)) << ElementCard::Name(k) << " is on no table";
    firsts.push_back(first[k]);
  }
  std::sort(firsts.begin(), firsts.end());
  EXPECT_EQ(firsts.front(), 6);
  for (size_t i = 1; i < firsts.size(); ++i) {
    EXPECT_GE(firsts[i] - firsts[i - 1], 2) << "a new kind at level " << firsts[i];
    EXPECT_LE(firsts[i] - firsts[i - 1], 3) << "a new kind at level " << firsts[i];
  }
  EXPECT_GE(coloured_switch_levels, 6);
  EXPECT_GE(mover_levels, 4);
  for (size_t cars : {1u, 3u, 4u}) EXPECT_TRUE(car_counts.count(cars)) << cars << " cars";
  EXPECT_GE(mover_speeds.size(), 3u);
  EXPECT_GE(hole_sizes.size(), 3u);
  EXPECT_GE(barrier_paces.size(), 3u);
  EXPECT_GE(circular_turns.size(), 3u);
}

/// One stored shot, as the solver (tools/level_solver.cpp) writes it: the ball's colour, a swipe
/// toward table point (x, z) or the direct-shot button, the force slider's position, and the
/// physics step (from the table's start) of the frame in which the finger leaves the screen.
struct Shot {
  std::string color;
  bool direct = false;
  float x = 0, z = 0, force = 1.5f;
  int step = 0;
};
/// A level's shots; a level with movers has one list per seed of their start points.
struct Entry {
  std::vector<Shot> shots;
  std::map<int, std::vector<Shot>> seeds;
};
using Solutions = std::map<int, Entry>;

std::filesystem::path SolutionsPath() {
  return std::filesystem::path(__FILE__).parent_path() / "level_solutions.json";
}

bool ReadShots(const nlohmann::json& list, std::vector<Shot>& out) {
  if (!list.is_array()) return false;
  for (const nlohmann::json& s : list) {
    if (!s.is_array() || s.size() != 6 || !s[0].is_string() || !s[1].is_string() || !s[2].is_number() ||
        !s[3].is_number() || !s[4].is_number() || !s[5].is_number_integer())
      return false;
    out.push_back({s[0].get<std::string>(), s[1] == "direct", s[2].get<float>(), s[3].get<float>(),
                   s[4].get<float>(), s[5].get<int>()});
  }
  return true;
}

/// The stored shots of every level; what is wrong with the file goes to `error`.
Solutions ReadSolutions(const std::filesystem::path& path, std::string& error) {
  Solutions out;
  const std::optional<std::string> text = FileSystem::ReadText(path);
  if (!text) {
    error = "cannot read " + path.string();
    return out;
  }
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path.string() + " is not a JSON object";
    return out;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "unsolved") continue;  // levels the solver has not won yet, listed on purpose
    const int n = std::atoi(key.c_str());
    bool ok = n >= 1 && n <= kTables;
    Entry entry;
    if (ok && value.is_object() && value.contains("seeds") && value["seeds"].is_object()) {
      for (const auto& [seed, shots] : value["seeds"].items()) ok = ok && ReadShots(shots, entry.seeds[std::atoi(seed.c_str())]);
    } else {
      ok = ok && ReadShots(value, entry.shots);
    }
    if (!ok) {
      error = "bad entry \"" + key + "\"";
      continue;
    }
    out[n] = entry;
  }
  return out;
}

std::string Fixed(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

/// How the touches of a replay are written: every bit of the float, or rounded to a tenth of a
/// pixel. A stored win must not hang on the last bit.
enum class Touches { FullPrecision, TenthOfAPixel };
std::string TouchText(double v, Touches touches) {
  char buffer[40];
  if (touches == Touches::FullPrecision)
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<float>(v));
  else
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

/// Levels named by an environment variable ("6-20,31,40"); `fallback` when it is unset.
std::vector<int> LevelsFromEnv(const char* name, std::vector<int> fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  std::vector<int> out;
  std::string list = text;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int n = std::max(1, first); n <= std::min(kTables, last); ++n) out.push_back(n);
    start = end + 1;
  }
  return out;
}

bool EnvIsOne(const char* name) {
  const char* v = std::getenv(name);
  return v && std::string(v) == "1";
}

/// Plays levels as a player does, through the console: colour buttons, the force slider, touches
/// from the waiting ball, the direct-shot button; each shot at the physics step it was found at.
class LevelWinTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(UniqueOf(kTables));
  }
  void TearDown() override { Run("seed clock"); }
  Touches touches_ = Touches::FullPrecision;
  /// Physics steps since the table started.
  int Step() { return static_cast<int>(engine.System<PhysicsWorld>().stepCount() - Table().StartStep()); }
  /// Runs frames until the table reaches the step; false when it stopped (time scale 0, a panel).
  bool RunToStep(int step) {
    for (int i = 0; i < 60 * 30 && Step() < step; ++i) Frames(1);
    return Step() == step;
  }
  /// Loads level n and runs until its first ball waits (the help closed); "" or what went wrong.
  std::string Start(int n) {
    const int unique = UniqueOf(n);
    game().LoadLevel(Level(unique));
    for (int i = 0; i < 60 * 5; ++i) {
      Frames(1);
      GameController* gc = GameController::Instance();
      if (gc && gc->CurrentLevel() == Level(unique) && gc->CurTableController() && !IsVisible("LoadingPanel") &&
          (gc->CurState() == States::Playing || IsVisible("Help1")))
        break;
    }
    if (IsVisible("Help1")) Run("tap Help1/CloseButton");
    for (int i = 0; i < 60 * 3 && Gc().CurState() != States::Playing; ++i) Frames(1);
    const nlohmann::json play = Run("play");
    if (play["state"] != "Playing" || play["level"] != unique) return "not playing: " + play.dump();
    return "";
  }
  /// Plays one shot at its step; "" when it was made.
  std::string Fire(const Shot& shot) {
    if (Step() > shot.step - 2) return "the table is already at step " + std::to_string(Step());
    // The ball comes 1 s after the last shot; a colour button brings another (or the first once
    // the white balls are spent: then none comes, and the button's tap needs a few frames more).
    const bool none_comes = Table().Balls(Balls().CurrentColor()) == 0;
    for (int i = 0; i < 60 * 30 && Step() < shot.step - (none_comes ? 8 : 3) && !Balls().BallCreated(); ++i)
      Frames(1);
    const std::string in_hand = Balls().BallCreated() ? Run("play")["ball"]["color"].get<std::string>() : "";
    if (in_hand != shot.color) {
      if (shot.color == "NoColor") return "a white ball wanted, " + (in_hand.empty() ? "none" : in_hand) + " in hand";
      if (Run("tap " + shot.color + "Button")["ok"] != true) return "could not tap " + shot.color + "Button";
    }
    if (!Balls().BallCreated()) return "no ball waits by step " + std::to_string(shot.step);
    if (Run("slide ForceSlider " + Fixed(shot.force))["ok"] != true) return "the force slider did not take " + Fixed(shot.force);
    if (std::fabs(Balls().Force - shot.force) > 1e-4f) return "the slider cannot be set to " + Fixed(shot.force);
    if (shot.direct) {
      if (!RunToStep(shot.step)) return "the table stopped before step " + std::to_string(shot.step);
      Hud()->ShootDirect();  // what the direct-shot button calls
      Frames(1);
    } else {
      const nlohmann::json aim = Run("aim " + Fixed(shot.x) + " " + Fixed(shot.z));
      if (aim["ok"] != true) return "no swipe toward (" + Fixed(shot.x) + ", " + Fixed(shot.z) + ")";
      const auto& f = aim["from"];
      const auto& t = aim["to"];
      if (Step() > shot.step - 2) return "too late for step " + std::to_string(shot.step);
      Run("touch Began " + TouchText(f[0], touches_) + " " + TouchText(f[1], touches_));
      if (!RunToStep(shot.step)) return "the table stopped before step " + std::to_string(shot.step);
      Run("touch Ended " + TouchText(t[0], touches_) + " " + TouchText(t[1], touches_));  // the frame of the shot
    }
    return "";
  }
  /// Whether the level has ended in a win with its result recorded (runs until the result is in).
  bool Won(int n) {
    for (int i = 0; i < 60 * 10 && !Gc().IsLevelFinished() && Gc().CurState() == States::Playing; ++i) Frames(1);
    if (!Gc().IsLevelFinished() || Gc().CurState() != States::Finished || !Table().OpenHoles().empty()) return false;
    for (int i = 0; i < 60 * 5 && Run("play")["stars"].get<int>() < 1; ++i) Frames(1);
    // The completed dialog comes up: a level loaded before it is shown would be paused by it.
    for (int i = 0; i < 60 * 3 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
    Frames(20);
    return Level(UniqueOf(n))->Stars() >= 1;
  }
  /// Plays the shots from the level's start (movers from `seed`), the touches written as told;
  /// "" when they win it.
  std::string Replay(int n, const std::vector<Shot>& shots, std::optional<int> seed,
                     Touches touches = Touches::FullPrecision) {
    touches_ = touches;
    Run(seed ? "seed " + std::to_string(*seed) : std::string("seed clock"));
    if (std::string e = Start(n); !e.empty()) return e;
    for (size_t i = 0; i < shots.size(); ++i) {
      if (Gc().IsLevelFinished() || Gc().CurState() != States::Playing)
        return "play stopped (" + Run("play")["state"].get<std::string>() + ") before shot " + std::to_string(i + 1);
      if (std::string e = Fire(shots[i]); !e.empty()) return "shot " + std::to_string(i + 1) + ": " + e;
    }
    if (!Won(n)) return "not won after " + std::to_string(shots.size()) + " shots: " + Run("play").dump();
    if (Level(UniqueOf(n))->Stars() != 3) return "won with " + std::to_string(Level(UniqueOf(n))->Stars()) + " stars at par";
    return "";
  }
};

TEST_F(LevelWinTest, StoredShotsWinTheirLevels) {
  std::string error;
  const Solutions solutions = ReadSolutions(SolutionsPath(), error);
  EXPECT_EQ(error, "");
  // Every level has stored shots, or is named in the file's "unsolved" list (a known gap: the
  // solver did not win it yet, and the note says so).
  std::vector<int> unsolved;
  if (const auto text = FileSystem::ReadText(SolutionsPath())) {
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("unsolved") && doc["unsolved"].is_array())
      for (const auto& n : doc["unsolved"]) unsolved.push_back(n.get<int>());
  }
  for (int n = 1; n <= kTables; ++n) {
    const bool listed = std::find(unsolved.begin(), unsolved.end(), n) != unsolved.end();
    EXPECT_TRUE(solutions.count(n) || listed) << "no stored shots for level " << n;
    EXPECT_FALSE(solutions.count(n) && listed) << "level " << n << " is solved: take it off the unsolved list";
  }
  if (!unsolved.empty()) std::printf("levels without a stored win yet: %zu\n", unsolved.size());
  // A spread by default, to stay quick under the sanitizers: the tutorial, the bank the hand
  // shows, a switch that must open a wall, the first movers (one seed), a switch, spinner and arrow
  // against the clock, and the finale with movers (one seed). VENDRIX_ALL_TABLES=1 replays all 80
  // (every seed), VENDRIX_TABLES=6-20,31 the levels named. Each win is played with the touches at
  // full precision and rounded to a tenth of a pixel.
  std::vector<int> levels{1, 5, 14, 22, 53, 80};
  const bool all = EnvIsOne("VENDRIX_ALL_TABLES");
  if (all) {
    levels.clear();
    for (int n = 1; n <= kTables; ++n) levels.push_back(n);
  }
  levels = LevelsFromEnv("VENDRIX_TABLES", levels);
  for (int n : levels) {
    SCOPED_TRACE(TablePath(n));
    const auto found = solutions.find(n);
    if (found == solutions.end()) continue;
    for (Touches touches : {Touches::FullPrecision, Touches::TenthOfAPixel}) {
      SCOPED_TRACE(touches == Touches::FullPrecision ? "touches at full precision" : "touches to a tenth of a pixel");
      if (found->second.seeds.empty()) {
        EXPECT_EQ(Replay(n, found->second.shots, std::nullopt, touches), "");
        continue;
      }
      EXPECT_GE(found->second.seeds.size(), 10u) << "movers: shots for at least 10 seeds";
      for (const auto& [seed, shots] : found->second.seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(Replay(n, shots, seed, touches), "");
        if (!all && !EnvIsOne("VENDRIX_ALL_SEEDS")) break;  // one seed unless asked
      }
    }
  }
}

/// Level 22 (the first movers, on a path across the table) won with its first stored seed's shots, as a
/// player would, and recorded as every play is (the taps and touches the device fed, the seed).
class MoverWinTest : public LevelWinTest {
 protected:
  static constexpr int kLevel = 22;
  void WinWithMovers() {
    std::string error;
    const Solutions solutions = ReadSolutions(SolutionsPath(), error);
    const auto found = solutions.find(kLevel);
    ASSERT_TRUE(found != solutions.end() && !found->second.seeds.empty()) << "stored shots of level 22 " << error;
    seed = found->second.seeds.begin()->first;
    ASSERT_EQ(Replay(kLevel, found->second.seeds.begin()->second, seed), "");
    ASSERT_TRUE(engine.System<ReplayRecorder>().lastPlay().has_value());
  }
  const ::vx::Replay& LastPlay() { return *engine.System<ReplayRecorder>().lastPlay(); }
  const LevelItem& Won() { return *Level(UniqueOf(kLevel)); }
  int seed = 0;
};

#ifdef VENDRIX_GAME_PROGRAM
// Played back in a fresh game without a seed of its own, the win comes again to the same result:
// the one played from the menus, and the one played again on the level's scene (whose setup's wait
// takes other frames than the fresh game's).
TEST_F(MoverWinTest, ARecordedWinPlaysBackInAFreshGameToTheSameResult) {
  TempDir dir;
  for (const char* name : {"from-the-menus.vxreplay", "played-again.vxreplay"}) {
    SCOPED_TRACE(name);
    WinWithMovers();
    EXPECT_EQ(LastPlay().level, UniqueOf(kLevel));
    EXPECT_EQ(LastPlay().seed, std::optional<std::uint32_t>(static_cast<std::uint32_t>(seed)));
    EXPECT_EQ(LastPlay().score, Won().Score());
    ASSERT_TRUE(ReplayFile::Save(dir / name, LastPlay()));
    auto [answer, status] = PlayBack(dir / name);
    EXPECT_EQ(status, 0) << answer.dump();
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["score"], Won().Score());
    EXPECT_EQ(answer["stars"], Won().Stars());
    EXPECT_EQ(answer["tries"], Won().Tries());
  }
}
#endif  // VENDRIX_GAME_PROGRAM

/// Every file of the data folder with its text.
std::map<std::string, std::string> DataFiles() {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AppFolders::Data(), ec))
    if (entry.is_regular_file()) out[entry.path().string()] = FileSystem::ReadText(entry.path()).value_or("");
  return out;
}

// The completed dialog's watch button plays the win again in the running game, the player's
// touches kept out of it, and comes back to the dialog with the progress, files and coins as they
// were and the seed setting given back.
TEST_F(MoverWinTest, WatchingTheLastPlayWinsItAgainAndLeavesTheProgressAsItWas) {
  WinWithMovers();
  ASSERT_TRUE(IsVisible("LevelCompletedMsg"));
  Run("seed clock");
  const ::vx::Replay last = LastPlay();
  // A result of the player's that differs from the watched one: the watched win must not replace it.
  Level(UniqueOf(kLevel))->SetScore(last.score + 1234, 2, last.tries + 3, 0);
  const int score = Won().Score(), stars = Won().Stars(), tries = Won().Tries();
  const int coins = StoreManager::Instance()->GetCoinsBalance();
  Frames(60);  // the saves of the win are done
  const auto files = DataFiles();

  ASSERT_EQ(Run("tap LevelCompletedWatchButton")["ok"], true);
  ReplayWatch& watch = engine.System<ReplayWatch>();
  ASSERT_TRUE(watch.IsWatching());
  Frames(90);
  // The player's tap on the pause button in the middle does not reach the game (the device's
  // touches reach only the watch's own controls).
  const Rect pause = ui().ScreenRectOf(*ui().FindElement("PauseButton"));
  engine.System<Input>().FeedTouch(TouchPhase::Began, pause.Center(), 0);
  Frames(1);
  engine.System<Input>().FeedTouch(TouchPhase::Ended, pause.Center(), 0);
  Frames(1);
  for (int i = 0; i < 60 * 90 && watch.IsWatching(); ++i) Frames(1);
  ASSERT_FALSE(watch.IsWatching());
  EXPECT_EQ(watch.outcome(), ReplayPlayer::Outcome::Reproduced) << watch.message();
  for (int i = 0; i < 60 * 3 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
  EXPECT_TRUE(IsVisible("LevelCompletedMsg"));
  Frames(60);

  EXPECT_EQ(Won().Score(), score);
  EXPECT_EQ(Won().Stars(), stars);
  EXPECT_EQ(Won().Tries(), tries);
  EXPECT_EQ(StoreManager::Instance()->GetCoinsBalance(), coins);
  EXPECT_TRUE(DataFiles() == files) << "the data folder changed";
  EXPECT_TRUE(LastPlay() == last);
  EXPECT_FALSE(TableSeed::Fixed().has_value()) << "the seed setting is given back";
  EXPECT_FALSE(engine.System<Input>().muted());
  EXPECT_FALSE(game().IsWatchingReplay());
}

}  // namespace
}  // namespace vx::test
