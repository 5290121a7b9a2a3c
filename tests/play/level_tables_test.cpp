// Every table of the catalogue: it loads, its stock and holes fit together and sit on the felt,
// and the shots stored for each level in level_solutions.json win it through the console on the
// real physics. A solver (disabled, run by hand) finds those shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/file_system.h"
#include "play/play_fixture.h"

namespace vx::test {
namespace {

constexpr int kTables = 80;
constexpr float kHoleRadius = 0.5f;
constexpr float kBallRadius = 0.25f;
constexpr float kHalfWidth = 4.0f;
constexpr float kNearZ = 1.5f;
constexpr float kFarZ = -15.5f;
// A path closer than this to another hole's centre may drop into it; closer to a wall, graze it.
constexpr float kHoleClear = kHoleRadius + kBallRadius + 0.15f;
constexpr float kWallClear = kBallRadius + 0.15f;
constexpr float kSpentClear = 0.6f;  // a ball passing this far off a hole's centre rolls over it
constexpr float kBankX = kHalfWidth - kBallRadius;  // the ball's centre when it touches a side rail
constexpr float kBankKeep = 0.6f;                   // share of the speed across a rail kept at a bank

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
};

float SegPoint(P a, P b, P p) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len2 = dx * dx + dz * dz;
  const float t = len2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f);
  return std::hypot(a.x + t * dx - p.x, a.z + t * dz - p.z);
}
float PointBox(P p, const Wall& w) {
  return std::hypot(std::max({w.x0 - p.x, 0.0f, p.x - w.x1}), std::max({w.z0 - p.z, 0.0f, p.z - w.z1}));
}
/// Distance from a segment to a wall seen from above, sampled finely enough for the clearances here.
float SegBox(P a, P b, const Wall& w) {
  const int steps = std::max(2, static_cast<int>(std::hypot(b.x - a.x, b.z - a.z) / 0.02f));
  float best = 1e9f;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    best = std::min(best, PointBox({a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)}, w));
  }
  return best;
}

/// Reads a table's holes and walls from its objects.
void ReadTable(GameObject& table, std::vector<Hole>& holes, std::vector<Wall>& walls) {
  for (HoleAI* hole : table.GetComponentsInChildren<HoleAI>(true)) {
    const Vec3 p = hole->transform().position();
    holes.push_back({hole->Color, {p.x, p.z}});
  }
  for (Transform* group : table.transform().children())
    if (group->gameObject().name() == "Elements")
      for (Transform* w : group->children()) {
        const Vec3 c = w->position(), s = w->lossyScale();
        walls.push_back({w->gameObject().name(), c.x - s.x / 2, c.x + s.x / 2, c.z - s.z / 2, c.z + s.z / 2});
      }
}

struct Way {
  std::string name;
  std::vector<P> path;  // launch spot, [bank point,] hole
};

/// The clear ways into hole `index`: straight, or one bank off a side rail, keeping clear of the
/// walls and of every hole of another colour (a coloured ball over one is a wrong ball, hit or not)
/// and, a little less widely, of the holes of its colour listed in `spent` (already hit: a ball
/// dropping there is lost).
std::vector<Way> WaysIn(size_t index, const std::vector<Hole>& holes, const std::vector<Wall>& walls,
                        const std::vector<bool>& spent = {}) {
  const P target = holes[index].at;
  std::vector<Way> candidates{{"straight", {{0, 0}, target}}};
  for (float side : {-1.0f, 1.0f}) {
    const float across = kBankX - side * target.x;
    if (across <= 0) continue;
    const float slope = -target.z / (kBankX + across / kBankKeep);
    const P bank{side * kBankX, -kBankX * slope};
    if (bank.z < -13.5f || bank.z > -2.0f) continue;
    candidates.push_back({side < 0 ? "bank-left" : "bank-right", {{0, 0}, bank, target}});
  }
  std::vector<Way> out;
  for (const Way& way : candidates) {
    bool clear = true;
    for (size_t s = 0; clear && s + 1 < way.path.size(); ++s) {
      for (size_t i = 0; clear && i < holes.size(); ++i) {
        if (i == index) continue;
        const bool same = holes[i].color == holes[index].color;
        if (same && (i >= spent.size() || !spent[i])) continue;
        if (SegPoint(way.path[s], way.path[s + 1], holes[i].at) < (same ? kSpentClear : kHoleClear)) clear = false;
      }
      for (const Wall& w : walls)
        if (clear && SegBox(way.path[s], way.path[s + 1], w) < kWallClear) clear = false;
    }
    if (clear) out.push_back(way);
  }
  return out;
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

    for (size_t i = 0; i < holes.size(); ++i) {
      const P p = holes[i].at;
      SCOPED_TRACE("hole " + std::to_string(i + 1));
      EXPECT_LE(std::fabs(p.x) + kHoleRadius, kHalfWidth);
      EXPECT_LE(p.z + kHoleRadius, kNearZ);
      EXPECT_GE(p.z - kHoleRadius, kFarZ);
      for (size_t j = i + 1; j < holes.size(); ++j)
        EXPECT_GE(std::hypot(p.x - holes[j].at.x, p.z - holes[j].at.z), 2 * kHoleRadius + 0.2f) << "hole " << j + 1;
      for (const Wall& w : walls) EXPECT_GE(PointBox(p, w), kHoleRadius + 0.2f) << w.name;
      EXPECT_FALSE(WaysIn(i, holes, walls).empty()) << "no clear way into the hole";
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

/// One stored shot: the colour of the ball shot (its button is tapped when another one waits) and
/// the table point the swipe aims at.
struct Shot {
  std::string color;
  float x, z;
};
using Solutions = std::map<int, std::vector<Shot>>;

std::filesystem::path SolutionsPath() {
  return std::filesystem::path(__FILE__).parent_path() / "level_solutions.json";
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
  for (const auto& [key, shots] : doc.items()) {
    const int n = std::atoi(key.c_str());
    if (n < 1 || n > kTables || !shots.is_array()) {
      error = "bad entry \"" + key + "\"";
      continue;
    }
    for (const nlohmann::json& s : shots) {
      if (!s.is_array() || s.size() != 3 || !s[0].is_string() || !s[1].is_number() || !s[2].is_number()) {
        error = "bad shot in level " + key + ": " + s.dump();
        continue;
      }
      out[n].push_back({s[0].get<std::string>(), s[1].get<float>(), s[2].get<float>()});
    }
  }
  return out;
}

std::string Fixed(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

/// One level a line, in level order.
std::string FormatSolutions(const Solutions& solutions) {
  std::string text = "{\n";
  for (auto it = solutions.begin(); it != solutions.end(); ++it) {
    text += "\"" + std::to_string(it->first) + "\": [";
    for (size_t i = 0; i < it->second.size(); ++i) {
      const Shot& s = it->second[i];
      text += (i ? ", [\"" : "[\"") + s.color + "\", " + Fixed(s.x) + ", " + Fixed(s.z) + "]";
    }
    text += std::next(it) == solutions.end() ? "]\n" : "],\n";
  }
  return text + "}\n";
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

/// Plays levels through the console: colour buttons, "aim" toward a table point, "swipe".
class LevelWinTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(UniqueOf(kTables));
  }
  /// Aims the waiting ball at (x, z) with the console and swipes; false when no swipe reaches it.
  bool Swipe(float x, float z) {
    const nlohmann::json aim = Run("aim " + Fixed(x) + " " + Fixed(z));
    if (aim["ok"] != true) return false;
    const auto& f = aim["from"];
    const auto& t = aim["to"];
    return Run("swipe " + Fixed(f[0]) + " " + Fixed(f[1]) + " " + Fixed(t[0]) + " " + Fixed(t[1]) + " 0.15")["ok"] ==
           true;
  }
  /// Loads level n and runs until its first ball waits (the help closed); "" or what went wrong.
  std::string Start(int n) {
    const int unique = UniqueOf(n);
    if (IsVisible("RetryMsg") && GameController::Instance() && Gc().CurrentLevel() == Level(unique)) {
      if (Run("tap RetryMsg/RetryMsgWindow/RetryLevelButton")["ok"] != true) return "could not tap the retry button";
    } else {
      game().LoadLevel(Level(unique));
    }
    // A level loaded again from its own play keeps playing until the loading panel comes up.
    bool began = false;
    for (int i = 0; i < 60 * 5; ++i) {
      Frames(1);
      GameController* gc = GameController::Instance();
      const bool loading = IsVisible("LoadingPanel");
      began = began || loading || gc == nullptr || gc->CurState() != States::Playing;
      if (began && gc && gc->CurrentLevel() == Level(unique) && gc->CurTableController() && !loading &&
          (gc->CurState() == States::Playing || IsVisible("Help1")))
        break;
    }
    if (IsVisible("Help1")) Run("tap Help1/CloseButton");
    Frames(30);
    const nlohmann::json play = Run("play");
    if (play["state"] != "Playing" || play["level"] != unique) return "not playing: " + play.dump();
    return "";
  }
  /// Runs until a ball waits on the launch spot (at most 1.5 s); its colour, or "" when none came.
  std::string BallInHand() {
    for (int i = 0; i < 90 && !Balls().BallCreated(); ++i) Frames(1);
    if (!Balls().BallCreated()) return "";
    return Run("play")["ball"]["color"].get<std::string>();
  }
  /// Plays one shot: takes the shot's colour with its button when another waits, swipes toward the
  /// aim point, and runs until a hole takes a ball, the play stops, every shot ball rests or 9 s
  /// pass. "" when the swipe was made.
  std::string Fire(const Shot& shot) {
    // When the white balls run out no ball comes by itself: a colour button brings one.
    const std::string in_hand = BallInHand();
    if (in_hand.empty() && shot.color == "NoColor") return "no ball came";
    if (in_hand != shot.color) {
      if (shot.color == "NoColor") return "a white ball wanted, " + in_hand + " in hand";
      if (Run("tap " + shot.color + "Button")["ok"] != true) return "could not tap " + shot.color + "Button";
    }
    Frames(2);
    if (!Swipe(shot.x, shot.z)) return "no swipe toward (" + Fixed(shot.x) + ", " + Fixed(shot.z) + ")";
    const size_t before = Table().OpenHoles().size();
    int resting = 0;
    for (int i = 0; i < 60 * 9 && resting < 15 && Table().OpenHoles().size() == before && !Gc().IsLevelFinished() &&
                    Gc().CurState() == States::Playing;
         ++i) {
      Frames(1);
      bool moving = false;
      for (BallAI* b : Balls().BallsList()) moving = moving || b->body()->velocity().Length() > 0.05f;
      resting = i >= 30 && !moving ? resting + 1 : 0;
    }
    // A wrong ball: the retry panel comes a moment later, whatever happens meanwhile.
    for (int i = 0; i < 60 * 3 && !Gc().IsLevelFinished() && Gc().CurState() != States::Playing &&
                    !IsVisible("RetryMsg");
         ++i)
      Frames(1);
    return "";
  }
  /// Whether the level has ended in a win with its result recorded (runs until the result is in).
  bool Won(int n) {
    if (!Gc().IsLevelFinished() || Gc().CurState() != States::Finished || !Table().OpenHoles().empty()) return false;
    for (int i = 0; i < 60 * 5 && Run("play")["stars"].get<int>() < 1; ++i) Frames(1);
    // The completed dialog comes up: a level loaded before it is shown would be paused by it.
    for (int i = 0; i < 60 * 3 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
    Frames(20);
    return Level(UniqueOf(n))->Stars() >= 1;
  }
  /// Plays the shots from the level's start; "" when they win it.
  std::string Replay(int n, const std::vector<Shot>& shots) {
    if (std::string e = Start(n); !e.empty()) return e;
    for (size_t i = 0; i < shots.size(); ++i) {
      if (Gc().IsLevelFinished() || Gc().CurState() != States::Playing)
        return "play stopped (" + Run("play")["state"].get<std::string>() + ") before shot " + std::to_string(i + 1);
      const size_t open = Table().OpenHoles().size();
      if (std::string e = Fire(shots[i]); !e.empty()) return "shot " + std::to_string(i + 1) + ": " + e;
      if (Table().OpenHoles().size() != open - 1)
        return "shot " + std::to_string(i + 1) + " took no hole, or more than one: " + Run("play").dump();
    }
    if (!Won(n)) return "not won after " + std::to_string(shots.size()) + " shots: " + Run("play").dump();
    return "";
  }

  /// Aims around a guess, the guess first, then turned (up to `turn` degrees) and lengthened or
  /// shortened by the `lengths` factors, nearest the guess first; rounded as the file stores them.
  static std::vector<Shot> AimsAround(const std::string& color, P guess, float turn, float step,
                                      const std::vector<float>& lengths) {
    struct Scored {
      float cost;
      Shot shot;
    };
    std::vector<Scored> all;
    const float angle = std::atan2(guess.x, -guess.z), reach = std::hypot(guess.x, guess.z);
    for (float k : lengths)
      for (float d = -turn; d <= turn + 1e-4f; d += step) {
        const float a = angle + d * 3.14159265f / 180;
        const float cost = std::fabs(d) / turn + std::fabs(std::log(k)) / std::log(1.6f);
        all.push_back({cost, {color, std::round(reach * k * std::sin(a) * 1e4f) / 1e4f,
                              std::round(-reach * k * std::cos(a) * 1e4f) / 1e4f}});
      }
    std::stable_sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.cost < b.cost; });
    std::vector<Shot> out;
    for (const Scored& s : all) out.push_back(s.shot);
    return out;
  }
  /// The first aim of a way: at the hole, or along the first leg of a bank far enough that the
  /// ball, slowed across the rail, still rolls a little past the hole.
  static P Guess(const Way& way) {
    if (way.path.size() == 2) return way.path[1];
    const P bank = way.path[1], hole = way.path[2];
    const float leg1 = std::hypot(bank.x, bank.z);
    const float leg2 = std::hypot(hole.x - bank.x, hole.z - bank.z);
    const float keep = std::hypot(std::fabs(bank.x) / leg1 * kBankKeep, std::fabs(bank.z) / leg1);
    const float reach = (leg1 + (leg2 + 1.0f) / keep) / 1.15f;
    return {bank.x / leg1 * reach, bank.z / leg1 * reach};
  }

  /// Finds shots that win level n, each tried on the real physics from the level's start with the
  /// shots found before it; empty (and `why` set) when the trials run out.
  std::vector<Shot> Solve(int n, std::string& why, int& trials) {
    std::vector<Shot> shots;
    trials = 0;
    if (why = Start(n); !why.empty()) return {};
    bool fresh = true;  // the table stands as the shots found so far leave it
    std::vector<Hole> holes;
    for (HoleAI* hole : Table().AllHoles())
      holes.push_back({hole->Color, {hole->transform().position().x, hole->transform().position().z}});
    std::vector<Hole> unused;
    std::vector<Wall> walls;
    ReadTable(Table().gameObject(), unused, walls);
    while (!Gc().IsLevelFinished()) {
      const std::string in_hand = BallInHand();  // "" once the white balls are spent
      std::vector<bool> spent(holes.size());
      const std::vector<HoleAI*> open = Table().OpenHoles();
      const std::vector<HoleAI*> all = Table().AllHoles();
      for (size_t i = 0; i < all.size(); ++i) spent[i] = std::find(open.begin(), open.end(), all[i]) == open.end();
      const bool white = in_hand == "NoColor";
      const bool white_open = std::any_of(holes.begin(), holes.end(), [&](const Hole& h) {
        return h.color == ColorEnum::NoColor && !spent[&h - holes.data()];
      });
      // Holes this ball, or a ball a button brings, may take: holes that only a bank reaches first
      // (the table is clearest then), then the straight ones from the far end in.
      struct Candidate {
        size_t hole;
        int rank;
        std::vector<Way> ways;
      };
      std::vector<Candidate> candidates;
      for (size_t i = 0; i < holes.size(); ++i) {
        if (spent[i]) continue;
        const ColorEnum c = holes[i].color;
        if (white ? (white_open && c != ColorEnum::NoColor) : (c == ColorEnum::NoColor || Table().Balls(c) <= 0))
          continue;
        std::vector<Way> ways = WaysIn(i, holes, walls, spent);
        const bool straight = std::any_of(ways.begin(), ways.end(), [](const Way& w) { return w.path.size() == 2; });
        int rank = ways.empty() ? 2 : straight ? 1 : 0;
        if (ways.empty()) {  // none clear in the model: try them all on the real table
          const P t = holes[i].at;
          ways.push_back({"straight", {{0, 0}, t}});
          for (float side : {-1.0f, 1.0f}) {
            const float across = kBankX - side * t.x;
            const P bank{side * kBankX, kBankX * t.z / (kBankX + across / kBankKeep)};
            ways.push_back({side < 0 ? "bank-left" : "bank-right", {{0, 0}, bank, t}});
          }
        }
        candidates.push_back({i, rank, ways});
      }
      std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return a.rank != b.rank ? a.rank < b.rank : holes[a.hole].at.z < holes[b.hole].at.z;
      });
      bool found = false;
      for (size_t c = 0; c < candidates.size() && !found; ++c) {
        const size_t target = candidates[c].hole;
        const std::string color = white ? "NoColor" : std::string(ToString(holes[target].color));
        for (const Way& way : candidates[c].ways) {
          const bool bank = way.path.size() == 3;
          const std::vector<Shot> aims =
              bank ? AimsAround(color, Guess(way), 4.2f, 0.35f, {1.0f, 0.88f, 1.12f, 1.25f, 0.78f, 1.4f, 0.7f, 1.6f})
                   : AimsAround(color, Guess(way), 1.5f, 0.3f, {1.0f, 0.9f, 1.12f, 1.25f, 0.8f});
          for (const Shot& aim : aims) {
            if (++trials > 1500) return why = "out of trials at shot " + std::to_string(shots.size() + 1), std::vector<Shot>{};
            if (!fresh) {
              if (std::string e = Start(n); !e.empty()) return why = e, std::vector<Shot>{};
              for (const Shot& s : shots)
                if (std::string e = Fire(s); !e.empty()) return why = "replay: " + e, std::vector<Shot>{};
              fresh = true;
            }
            const std::string e = Fire(aim);
            if (e.rfind("no swipe", 0) == 0) continue;  // nothing was played
            if (!e.empty()) return why = e, std::vector<Shot>{};
            fresh = false;
            const std::vector<HoleAI*> now = Table().OpenHoles();
            bool hit = std::find(now.begin(), now.end(), all[target]) == now.end() && now.size() + 1 == open.size();
            hit = hit && (Gc().CurState() == States::Playing || Gc().CurState() == States::Finished);
            if (!hit) continue;
            std::printf("level %d shot %zu: hole %zu by %s after %d trials\n", n, shots.size() + 1, target + 1,
                        way.name.c_str(), trials);
            shots.push_back(aim);
            fresh = found = true;
            break;
          }
          if (found) break;
        }
      }
      if (!found) return why = "no shot found for shot " + std::to_string(shots.size() + 1), std::vector<Shot>{};
    }
    if (!Won(n)) return why = "finished but not won", std::vector<Shot>{};
    return shots;
  }
};

TEST_F(LevelWinTest, StoredShotsWinTheirLevels) {
  std::string error;
  const Solutions solutions = ReadSolutions(SolutionsPath(), error);
  EXPECT_EQ(error, "");
  for (int n = 1; n <= kTables; ++n) EXPECT_TRUE(solutions.count(n)) << "no stored shots for level " << n;
  // A spread by default, to stay quick under the sanitizers: the tutorial, the hand-made bank, a
  // screened hole, white balls then colours past a divider, white balls with a screen and narrow
  // posts, and the last table's ten holes behind a screen and a pillar.
  // VENDRIX_ALL_TABLES=1 replays all 80, VENDRIX_TABLES=6-20,31 the levels named.
  std::vector<int> levels{1, 5, 7, 49, 79, 80};
  if (EnvIsOne("VENDRIX_ALL_TABLES")) {
    levels.clear();
    for (int n = 1; n <= kTables; ++n) levels.push_back(n);
  }
  levels = LevelsFromEnv("VENDRIX_TABLES", levels);
  for (int n : levels) {
    SCOPED_TRACE(TablePath(n));
    const auto found = solutions.find(n);
    if (found == solutions.end()) continue;
    EXPECT_EQ(Replay(n, found->second), "");
  }
}

// The solver: run by hand in a Release build,
//   VENDRIX_SOLVE_LEVELS=6-20 vendrix_play_tests --gtest_also_run_disabled_tests
//     --gtest_filter=LevelWinTest.DISABLED_FindShotsThatWinEachLevel
// It searches shots for the named levels (default: those without stored shots) on the real
// physics and writes them into level_solutions.json, or into VENDRIX_SOLVE_OUT (for runs side by side).
TEST_F(LevelWinTest, DISABLED_FindShotsThatWinEachLevel) {
  std::string error;
  Solutions solutions = ReadSolutions(SolutionsPath(), error);
  std::vector<int> missing;
  for (int n = 1; n <= kTables; ++n)
    if (!solutions.count(n)) missing.push_back(n);
  const char* out = std::getenv("VENDRIX_SOLVE_OUT");
  Solutions found;
  for (int n : LevelsFromEnv("VENDRIX_SOLVE_LEVELS", missing)) {
    std::string why;
    int trials = 0;
    std::vector<Shot> shots = Solve(n, why, trials);
    if (shots.empty()) {
      ADD_FAILURE() << TablePath(n) << ": " << why << " (" << trials << " trials)";
      std::printf("level %d: UNSOLVED %s (%d trials)\n", n, why.c_str(), trials);
    } else {
      // The shots again, from the start: what the replay test will see.
      const std::string replay = Replay(n, shots);
      std::printf("level %d: %zu shots, %d trials, replay %s\n", n, shots.size(), trials,
                  replay.empty() ? "wins" : replay.c_str());
      if (replay.empty()) found[n] = shots;
    }
    std::fflush(stdout);
    if (out) {
      EXPECT_TRUE(FileSystem::WriteTextAtomic(out, FormatSolutions(found)));
    } else if (!found.empty()) {
      for (const auto& [level, s] : found) solutions[level] = s;
      EXPECT_TRUE(FileSystem::WriteTextAtomic(SolutionsPath(), FormatSolutions(solutions)));
    }
    Frames(30);
  }
}

}  // namespace
}  // namespace vx::test
