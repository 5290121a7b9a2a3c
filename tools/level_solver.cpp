// Proves levels winnable on the real physics with inputs a player can make, and finds their
// shots:
//   vendrix_level_solver [--levels 1-80] [--seeds 10] [--trials 4000] [--solutions FILE]
//                        [--report FILE] [--solve-all]
// For each level it reads the definition (mode, time limit) from the episode's file and plays the
// table from its resource (TableSim: the game's table, elements, ball controller and physics).
// It searches shot by shot: for the ball in hand and each open hole it may take, swipes toward the
// hole (straight, or banked off a side rail) turned and lengthened around a first guess, at a few
// force-slider positions, and direct shots at every tenth of the slider; on tables that move it
// also tries waiting before the shot. A trial replays the shots found so far from the table's start
// and keeps the first shot that takes a hole without a wrong ball. Levels with movers are solved for
// seeds 1 to N (the movers' start points), each on its own. A win must use the stock and end
// within the time limit.
// It writes each level's shots into the solutions file (one level a line; movers: per seed) and a
// report: won, shots (par: the fewest it found), stars and score at par, trials, and the speed in
// simulated shots per second of CPU time on one core.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/hole_ai.h"
#include "play/table_controller.h"
#include "solver/table_sim.h"

namespace fs = std::filesystem;
using vx::ColorEnum;
using vx::solver::Outcome;
using vx::solver::Shot;
using vx::solver::TableSim;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBankX = 3.75f;   // the ball's centre against a side rail
constexpr float kBankKeep = 0.6f; // the share of its speed across a rail a ball keeps

struct Definition {
  std::string mode = "Arcade";
  int time = 0;
};

/// Mode and time of level n as the game reads them (a missing episode file: world 1 episode 1 level 1).
Definition ReadDefinition(const fs::path& assets, int n) {
  const int episode = (n - 1) / 20 + 1, level = (n - 1) % 20 + 1;
  fs::path file = assets / "Files" / ("Levels_W1_E" + std::to_string(episode) + ".xml");
  std::string name = "Level" + std::to_string(level);
  if (!fs::exists(file)) file = assets / "Files" / "Levels_W1_E1.xml", name = "Level1";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  Definition d;
  // The first element of that name; its LevelMode and Time attributes.
  const size_t at = all.find("<" + name + " ");
  if (at == std::string::npos) return d;
  const std::string tag = all.substr(at, all.find('>', at) - at);
  auto attribute = [&tag](const std::string& key) -> std::string {
    const size_t k = tag.find(key + "=\"");
    if (k == std::string::npos) return "";
    const size_t start = k + key.size() + 2;
    return tag.substr(start, tag.find('"', start) - start);
  };
  std::string mode = attribute("LevelMode");
  mode.erase(0, mode.find_first_not_of(" \t"));
  mode.erase(mode.find_last_not_of(" \t") + 1);
  if (!mode.empty()) d.mode = mode;
  d.time = std::atoi(attribute("Time").c_str());
  return d;
}

struct Hole {
  ColorEnum color;
  float x, z;
};

struct Result {
  bool won = false;
  std::vector<Shot> shots;
  int trials = 0;
  std::string why;
};

class Solver {
 public:
  Solver(TableSim& sim, int level, Definition def, std::optional<std::uint32_t> seed, int max_trials)
      : sim_(sim), level_(level), def_(def), seed_(seed), max_trials_(max_trials) {}

  Result Solve() {
    Result r;
    if (!sim_.Start(level_, seed_)) return r.why = "the table cannot be made", r;
    for (vx::HoleAI* h : sim_.Table()->AllHoles())
      holes_.push_back({h->Color, h->transform().position().x, h->transform().position().z});
    moving_ = !sim_.Table()->gameObject().GetComponentsInChildren<vx::MoverPath>().empty() ||
              !sim_.Table()->gameObject().GetComponentsInChildren<vx::SpinnerAI>().empty() ||
              !sim_.Table()->gameObject().GetComponentsInChildren<vx::MovCircularAI>().empty() ||
              !sim_.Table()->gameObject().GetComponentsInChildren<vx::BarrierHoleAI>().empty();
    std::vector<Shot> shots;
    bool fresh = true;  // the table stands where the shots so far left it
    while (true) {
      std::vector<bool> open(holes_.size());
      const auto now_open = sim_.Table()->OpenHoles();
      const auto all = sim_.Table()->AllHoles();
      for (size_t i = 0; i < all.size(); ++i)
        open[i] = std::find(now_open.begin(), now_open.end(), all[i]) != now_open.end();
      if (now_open.empty()) break;
      if (TimeUp()) return r.why = "out of time", r.trials = trials_, r;
      const int base = sim_.EarliestStep();
      bool found = false;
      const std::vector<Shot> candidates = Candidates(open, base);
      for (const Shot& candidate : candidates) {
        if (++trials_ > max_trials_) return r.why = "out of trials at shot " + std::to_string(shots.size() + 1), r.trials = trials_, r;
        if (!fresh) {
          sim_.Start(level_, seed_);
          for (const Shot& s : shots) sim_.Play(s);
        }
        const Outcome o = sim_.Play(candidate);
        fresh = false;
        if (!o.played || o.wrong) continue;
        if (o.holes < 1 && o.switched) {
          // The switch's wall is open for 10 s: a hole must follow within them.
          std::vector<Shot> tried = shots;
          tried.push_back(candidate);
          if (std::optional<Shot> next = FollowUp(tried)) {
            shots.push_back(candidate);
            shots.push_back(*next);
            found = fresh = true;
            break;
          }
          continue;
        }
        if (o.holes < 1) continue;
        if (def_.time > 0 && o.settled_step > (def_.time - 3) * 50) continue;  // too late for the clock
        shots.push_back(candidate);
        found = fresh = true;
        break;
      }
      if (!found)
        return r.why = "no shot found for shot " + std::to_string(shots.size() + 1) + " among " +
                       std::to_string(candidates.size()),
               r.trials = trials_, r;
    }
    r.won = true;
    r.shots = shots;
    r.trials = trials_;
    return r;
  }

 private:
  bool TimeUp() const { return def_.time > 0 && sim_.EarliestStep() > (def_.time - 3) * 50; }

  /// Colours that may be shot now, white first while white holes are open (a white ball waits
  /// first on a table that has white balls, and no button brings them back once spent).
  std::vector<ColorEnum> Colours(const std::vector<bool>& open) const {
    vx::TableController* t = sim_.Table();
    bool white_open = false;
    for (size_t i = 0; i < holes_.size(); ++i) white_open = white_open || (open[i] && holes_[i].color == ColorEnum::NoColor);
    if (t->Balls(ColorEnum::NoColor) > 0 && (white_open || t->MaxBalls(ColorEnum::Blue) == 0)) return {ColorEnum::NoColor};
    std::vector<ColorEnum> out;
    for (ColorEnum c : {ColorEnum::Blue, ColorEnum::Yellow, ColorEnum::Green, ColorEnum::Red})
      if (t->Balls(c) > 0) out.push_back(c);
    return out;
  }

  bool BehindClosedWall(const Hole& h) const {
    for (vx::SwitchAI* sw : sim_.Table()->gameObject().GetComponentsInChildren<vx::SwitchAI>())
      if (!sw->isON && sw->Wall && h.z < sw->Wall->transform().position().z) return true;
    return false;
  }

  static void Around(std::vector<std::pair<float, Shot>>& out, Shot base, float gx, float gz, float turn, float step,
                     std::initializer_list<float> lengths, float penalty) {
    const float angle = std::atan2(gx, -gz), reach = std::hypot(gx, gz);
    for (float k : lengths)
      for (float d = -turn; d <= turn + 1e-4f; d += step) {
        const float a = angle + d * kPi / 180;
        Shot s = base;
        s.x = std::round(reach * k * std::sin(a) * 1e4f) / 1e4f;
        s.z = std::round(-reach * k * std::cos(a) * 1e4f) / 1e4f;
        out.push_back({penalty + std::fabs(d) / turn + std::fabs(std::log(k)) / std::log(1.6f), s});
      }
  }

  /// After the shots (the last one opened a switch), a shot that takes a hole while the wall is
  /// open; the table is left after it when one is found.
  std::optional<Shot> FollowUp(const std::vector<Shot>& shots) {
    std::vector<bool> open(holes_.size());
    const auto now_open = sim_.Table()->OpenHoles();
    const auto all = sim_.Table()->AllHoles();
    for (size_t i = 0; i < all.size(); ++i) open[i] = std::find(now_open.begin(), now_open.end(), all[i]) != now_open.end();
    const int base = sim_.EarliestStep();
    int budget = 600;
    bool fresh = true;
    for (const Shot& candidate : Candidates(open, base, false)) {
      if (--budget < 0 || ++trials_ > max_trials_) return std::nullopt;
      if (!fresh) {
        sim_.Start(level_, seed_);
        for (const Shot& s : shots) sim_.Play(s);
      }
      fresh = false;
      const Outcome o = sim_.Play(candidate);
      if (o.played && !o.wrong && o.holes >= 1 && !(def_.time > 0 && o.settled_step > (def_.time - 3) * 50))
        return candidate;
    }
    return std::nullopt;
  }

  std::vector<Shot> Candidates(const std::vector<bool>& open, int base, bool with_switches = true) const {
    std::vector<Shot> out;
    const std::vector<int> waits = moving_ ? std::vector<int>{0, 12, 25, 37, 50, 62, 75, 100, 125} : std::vector<int>{0};
    // Far holes first: a ball on its way to a near hole cannot cross a far one.
    std::vector<size_t> order;
    for (size_t i = 0; i < holes_.size(); ++i)
      if (open[i]) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return holes_[a].z < holes_[b].z; });
    bool white_open = false;
    for (size_t i : order) white_open = white_open || holes_[i].color == ColorEnum::NoColor;
    for (ColorEnum color : Colours(open)) {
      for (size_t i : order) {
        const Hole& h = holes_[i];
        // Holes behind a switch's closed wall wait for a switch shot (which plays its follow-up).
        if (with_switches && BehindClosedWall(h)) continue;
        // White balls go to the white holes while any is open: nothing else can fill those.
        if (color == ColorEnum::NoColor && white_open && h.color != ColorEnum::NoColor) continue;
        const bool fits = color == ColorEnum::NoColor || h.color == color;
        if (!fits || (color != ColorEnum::NoColor && h.color == ColorEnum::NoColor)) continue;
        std::vector<std::pair<float, Shot>> aims;
        Shot s;
        s.color = color;
        // Straight: at the hole, a little past it.
        Around(aims, s, h.x, h.z, 1.5f, 0.3f, {1.0f, 0.9f, 1.12f, 1.25f, 0.8f}, 0);
        // Banks off each side rail, along the first leg far enough to roll past the hole.
        for (float side : {-1.0f, 1.0f}) {
          const float across = kBankX - side * h.x;
          if (across <= 0) continue;
          const float bz = kBankX * h.z / (kBankX + across / kBankKeep);
          const float leg1 = std::hypot(kBankX, bz), leg2 = std::hypot(h.x - side * kBankX, h.z - bz);
          const float keep = std::hypot(kBankX / leg1 * kBankKeep, std::fabs(bz) / leg1);
          const float reach = (leg1 + (leg2 + 1.0f) / keep) / 1.15f;
          Around(aims, s, side * kBankX / leg1 * reach, bz / leg1 * reach, 4.2f, 0.35f,
                 {1.0f, 0.88f, 1.12f, 1.25f, 0.78f, 1.4f}, 0.5f);
        }
        std::stable_sort(aims.begin(), aims.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int w : waits)
          for (float force : {1.5f, 2.5f, 1.0f, 3.5f})
            for (const auto& [cost, aim] : aims) {
              Shot shot = aim;
              shot.force = force;
              shot.step = base + w;
              out.push_back(shot);
            }
        // Direct shots at every tenth of the slider (straight down the table from the launch spot).
        for (int w : waits)
          for (int tenth = 5; tenth <= 35; ++tenth) {
            Shot shot = s;
            shot.direct = true;
            shot.force = tenth / 10.0f;
            shot.step = base + w;
            out.push_back(shot);
          }
      }
    }
    // Shots at a switch that is off (its wall closes holes off): at it, a little past it.
    bool behind = false;
    for (size_t i = 0; i < holes_.size(); ++i) behind = behind || (open[i] && BehindClosedWall(holes_[i]));
    if (with_switches && behind)
      for (vx::SwitchAI* sw : sim_.Table()->gameObject().GetComponentsInChildren<vx::SwitchAI>()) {
        if (sw->isON) continue;
        const vx::Vec3 p = sw->transform().position();
        for (ColorEnum color : Colours(open)) {
          if (!vx::PassesColorRule(sw->Color, color)) continue;
          std::vector<std::pair<float, Shot>> aims;
          Shot s;
          s.color = color;
          Around(aims, s, p.x, p.z, 2.0f, 0.5f, {1.0f, 0.9f, 1.15f, 1.3f}, 0);
          std::stable_sort(aims.begin(), aims.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
          for (float force : {1.0f, 1.5f})
            for (const auto& [cost, aim] : aims) {
              Shot shot = aim;
              shot.force = force;
              shot.step = base;
              out.push_back(shot);
            }
        }
      }
    return out;
  }

  TableSim& sim_;
  int level_;
  Definition def_;
  std::optional<std::uint32_t> seed_;
  int max_trials_;
  std::vector<Hole> holes_;
  bool moving_ = false;
  int trials_ = 0;
};

std::vector<int> ParseLevels(const std::string& text) {
  std::vector<int> out;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int n = std::max(1, first); n <= std::min(80, last); ++n) out.push_back(n);
  }
  return out;
}

nlohmann::json ShotJson(const Shot& s) {
  auto r4 = [](float v) { return std::round(v * 1e4) / 1e4; };
  return nlohmann::json::array({std::string(vx::ToString(s.color)), s.direct ? "direct" : "swipe", r4(s.x), r4(s.z),
                                r4(s.force), s.step});
}

/// Stars and score at the end of the shots, as the play controller counts them.
std::pair<int, int> StarsAndScore(const Definition& def, const Result& r, vx::TableController& t, int end_step) {
  const int tries = static_cast<int>(r.shots.size());
  const int holes = t.NumberOfHoles();
  const int seconds_left = def.time > 0 ? std::max(0, def.time - end_step / 50) : 0;
  if (def.mode == "MaxHits") {
    const int hits = static_cast<int>(t.AllHoles().size());
    const int score = std::max(100, hits * 1000 + seconds_left * 50 + t.RemainingBalls() * 500);
    const int stars = hits >= def.time / 10 ? 3 : hits >= def.time / 20 ? 2 : 1;
    return {stars, score};
  }
  const int malus = holes > 0 ? tries / holes : 0;
  const int score = std::max(100, holes * 1100 + seconds_left * 50 + t.RemainingBalls() * 500 - malus * 100);
  const int stars = tries <= 2 * holes ? 3 : tries <= 4 * holes ? 2 : 1;
  return {stars, score};
}

/// Plays stored shots ([colour, "swipe"|"direct", x, z, force, step] each) from the table's start.
Result Replay(TableSim& sim, int level, std::optional<std::uint32_t> seed, const nlohmann::json& list,
              const Definition& def) {
  Result r;
  if (!list.is_array() || list.empty()) return r.why = "no stored shots", r;
  if (!sim.Start(level, seed)) return r.why = "the table cannot be made", r;
  for (const nlohmann::json& s : list) {
    Shot shot;
    const std::optional<ColorEnum> color = s.size() == 6 ? vx::ParseColor(s[0].get<std::string>()) : std::nullopt;
    if (!color) return r.why = "bad shot " + s.dump(), r;
    shot.color = *color;
    shot.direct = s[1] == "direct";
    shot.x = s[2].get<float>();
    shot.z = s[3].get<float>();
    shot.force = s[4].get<float>();
    shot.step = s[5].get<int>();
    const Outcome o = sim.Play(shot);
    if (!o.played) return r.why = "shot " + std::to_string(r.shots.size() + 1) + " could not be played", r;
    if (o.wrong) return r.why = "shot " + std::to_string(r.shots.size() + 1) + " is a wrong ball", r;
    r.shots.push_back(shot);
  }
  if (sim.OpenHoles() > 0) return r.why = "holes left open", r;
  if (def.time > 0 && sim.Step() > def.time * 50) return r.why = "too late for the clock", r;
  r.won = true;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::string levels_text = "1-80", solutions_path, report_path;
  int seeds = 10, max_trials = 4000;
  bool replay = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--levels") levels_text = next();
    else if (a == "--seeds") seeds = std::atoi(next().c_str());
    else if (a == "--trials") max_trials = std::atoi(next().c_str());
    else if (a == "--solutions") solutions_path = next();
    else if (a == "--report") report_path = next();
    else if (a == "--replay") replay = true;
    else {
      std::fprintf(stderr,
                   "usage: vendrix_level_solver [--levels 1-80] [--seeds 10] [--trials 4000] [--solutions FILE] "
                   "[--report FILE] [--replay]\n");
      return 2;
    }
  }
  vx::Log::SetQuietInfo(true);
  const fs::path assets = VENDRIX_ASSETS_DIR;
  TableSim sim;
  nlohmann::json solutions = nlohmann::json::object();
  if (!solutions_path.empty()) {
    std::ifstream in(solutions_path);
    if (in) solutions = nlohmann::json::parse(in, nullptr, false);
    if (!solutions.is_object()) solutions = nlohmann::json::object();
  }
  nlohmann::json report = nlohmann::json::object();
  report["levels"] = nlohmann::json::object();
  const std::clock_t started = std::clock();
  int failures = 0;
  for (int n : ParseLevels(levels_text)) {
    const Definition def = ReadDefinition(assets, n);
    sim.Start(n, 1);
    const bool movers = !sim.Table()->gameObject().GetComponentsInChildren<vx::MoverPath>().empty();
    std::vector<std::optional<std::uint32_t>> run_seeds;
    if (movers)
      for (int s = 1; s <= seeds; ++s) run_seeds.push_back(static_cast<std::uint32_t>(s));
    else
      run_seeds.push_back(std::nullopt);
    nlohmann::json entry;
    nlohmann::json per_seed = nlohmann::json::object();
    nlohmann::json level_shots;
    bool all_won = true;
    int par = 0, stars = 0, score = 0, trials = 0;
    for (auto seed : run_seeds) {
      Result r;
      if (replay) {
        // The stored shots, played again: the level is won when they take every hole, no wrong ball.
        const nlohmann::json stored = solutions.contains(std::to_string(n)) ? solutions[std::to_string(n)] : nlohmann::json();
        const nlohmann::json list = seed ? (stored.is_object() && stored.contains("seeds") &&
                                                    stored["seeds"].contains(std::to_string(*seed))
                                                ? stored["seeds"][std::to_string(*seed)]
                                                : nlohmann::json())
                                         : stored;
        r = Replay(sim, n, seed, list, def);
      } else {
        Solver solver(sim, n, def, seed, max_trials);
        r = solver.Solve();
      }
      trials += r.trials;
      nlohmann::json shots = nlohmann::json::array();
      for (const Shot& s : r.shots) shots.push_back(ShotJson(s));
      if (r.won) {
        auto [st, sc] = StarsAndScore(def, r, *sim.Table(), sim.Step());
        const int p = static_cast<int>(r.shots.size());
        if (par == 0 || p > par) par = p, stars = st, score = sc;  // the hardest seed's
      } else {
        all_won = false;
        std::printf("level %d%s: NOT WON (%s, %d trials)\n", n,
                    seed ? (" seed " + std::to_string(*seed)).c_str() : "", r.why.c_str(), r.trials);
      }
      if (seed) {
        if (r.won) per_seed[std::to_string(*seed)] = shots;
      } else if (r.won) {
        level_shots = shots;
      }
      std::fflush(stdout);
    }
    if (!all_won) ++failures;
    entry = {{"mode", def.mode}, {"time", def.time}, {"won", all_won}, {"par", par}, {"stars_at_par", stars},
             {"score_at_par", score}, {"trials", trials}, {"movers", movers}};
    report["levels"][std::to_string(n)] = entry;
    std::printf("level %d %s %ds: %s par %d, %d stars, score %d, %d trials\n", n, def.mode.c_str(), def.time,
                all_won ? "won" : "NOT WON", par, stars, score, trials);
    std::fflush(stdout);
    if (all_won && !solutions_path.empty() && !replay) {
      solutions[std::to_string(n)] = movers ? nlohmann::json{{"seeds", per_seed}} : level_shots;
      // A level won leaves the list of those without a stored win (written last, or not at all).
      if (solutions.contains("unsolved") && solutions["unsolved"].is_array()) {
        nlohmann::json& unsolved = solutions["unsolved"];
        unsolved.erase(std::remove(unsolved.begin(), unsolved.end(), nlohmann::json(n)), unsolved.end());
        if (unsolved.empty()) solutions.erase("unsolved");
      }
      // One level a line, in level order.
      std::vector<std::pair<int, std::string>> lines;
      for (auto& [k, v] : solutions.items())
        lines.push_back({k == "unsolved" ? 1000 : std::atoi(k.c_str()), "\"" + k + "\": " + v.dump()});
      std::sort(lines.begin(), lines.end());
      std::string text = "{\n";
      for (size_t i = 0; i < lines.size(); ++i) text += lines[i].second + (i + 1 < lines.size() ? ",\n" : "\n");
      text += "}\n";
      const std::string tmp = solutions_path + ".tmp";
      std::ofstream(tmp) << text;
      fs::rename(tmp, solutions_path);
    }
  }
  const double cpu = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  const double speed = cpu > 0 ? static_cast<double>(sim.ShotsSimulated()) / cpu : 0;
  report["shots_simulated"] = sim.ShotsSimulated();
  report["cpu_seconds"] = cpu;
  report["shots_per_second_per_core"] = speed;
  std::printf("%ld shots in %.1f s of CPU: %.0f shots per second on one core\n", sim.ShotsSimulated(), cpu, speed);
  if (!report_path.empty()) std::ofstream(report_path) << report.dump(1) << "\n";
  return failures == 0 ? 0 : 1;
}
