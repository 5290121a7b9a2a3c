#include "solver/level_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/game_object.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/hole_ai.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/slower_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/table_controller.h"

namespace vx::solver {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBankX = 3.75f;    // the ball's centre against a side rail
constexpr float kBankKeep = 0.6f;  // the share of its speed across a rail a ball keeps
constexpr int kExactTestsPerShot = 1500;

/// Aims turned (degrees) and lengthened around a first guess (gx, gz), nearest first.
std::vector<Shot> Around(Shot base, float gx, float gz, float turn, float step, std::initializer_list<float> lengths) {
  std::vector<std::pair<float, Shot>> out;
  const float angle = std::atan2(gx, -gz), reach = std::hypot(gx, gz);
  for (float k : lengths)
    for (float d = -turn; d <= turn + 1e-4f; d += step) {
      const float a = angle + d * kPi / 180;
      Shot s = base;
      s.x = std::round(reach * k * std::sin(a) * 1e4f) / 1e4f;
      s.z = std::round(-reach * k * std::cos(a) * 1e4f) / 1e4f;
      out.push_back({std::fabs(d) / turn + std::fabs(std::log(k)) / std::log(1.6f), s});
    }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Shot> shots;
  for (auto& [cost, s] : out) shots.push_back(s);
  return shots;
}
}  // namespace

bool LevelSearch::IsMoving(TableSim& sim) {
  if (sim.Table() == nullptr) return false;
  GameObject& t = sim.Table()->gameObject();
  return !t.GetComponentsInChildren<MoverPath>().empty() || !t.GetComponentsInChildren<SpinnerAI>().empty() ||
         !t.GetComponentsInChildren<MovCircularAI>().empty() || !t.GetComponentsInChildren<BarrierHoleAI>().empty();
}

LevelSearch::LevelSearch(TableSim& sim, int level, LevelDefinition def, std::optional<std::uint32_t> seed,
                         SearchSettings s)
    : sim_(sim), level_(level), def_(def), seed_(seed), settings_(s),
      refiner_(sim, level, def, seed, (sim.Start(level, seed), IsMoving(sim)), s.hands) {
  moving_ = IsMoving(sim);
  if (sim_.Table() == nullptr) return;
  for (HoleAI* h : sim_.Table()->AllHoles())
    holes_.push_back({h->Color, h->transform().position().x, h->transform().position().z});
  GameObject& t = sim_.Table()->gameObject();
  for (ArrowAI* a : t.GetComponentsInChildren<ArrowAI>())
    helpers_.push_back({a->Color, a->transform().position().x, a->transform().position().z});
  for (SpinAI* a : t.GetComponentsInChildren<SpinAI>())
    helpers_.push_back({a->Color, a->transform().position().x, a->transform().position().z});
  for (SlowerAI* a : t.GetComponentsInChildren<SlowerAI>())
    helpers_.push_back({a->Color, a->transform().position().x, a->transform().position().z});
}

bool LevelSearch::TimeUp() const {
  return def_.IsTimed() && sim_.EarliestStep() > (def_.time - 3) * PlayerModel::kStepsPerSecond;
}

std::vector<Shot> LevelSearch::Plain(const std::vector<FoundShot>& shots) const {
  std::vector<Shot> out;
  for (const FoundShot& f : shots) out.push_back(f.shot);
  return out;
}

bool LevelSearch::Replay(const std::vector<Shot>& shots) { return sim_.Start(level_, seed_) && sim_.PlayAll(shots); }

std::vector<ColorEnum> LevelSearch::Colours(const std::vector<bool>& open) const {
  // White first while white holes are open (a white ball waits first on a table that has white
  // balls, and no button brings them back once spent).
  TableController* t = sim_.Table();
  bool white_open = false;
  for (size_t i = 0; i < holes_.size(); ++i) white_open = white_open || (open[i] && holes_[i].color == ColorEnum::NoColor);
  if (t->Balls(ColorEnum::NoColor) > 0 && (white_open || t->MaxBalls(ColorEnum::Blue) == 0)) return {ColorEnum::NoColor};
  std::vector<ColorEnum> out;
  for (ColorEnum c : {ColorEnum::Blue, ColorEnum::Yellow, ColorEnum::Green, ColorEnum::Red})
    if (t->Balls(c) > 0) out.push_back(c);
  return out;
}

std::vector<bool> LevelSearch::Targets(ColorEnum color, const std::vector<bool>& open) const {
  // White balls go to the white holes while one is open: nothing else can fill those.
  bool white_open = false;
  for (size_t i = 0; i < holes_.size(); ++i) white_open = white_open || (open[i] && holes_[i].color == ColorEnum::NoColor);
  std::vector<bool> out(holes_.size(), false);
  for (size_t i = 0; i < holes_.size(); ++i) {
    const ColorEnum h = holes_[i].color;
    out[i] = open[i] && (color == ColorEnum::NoColor ? (!white_open || h == ColorEnum::NoColor) : h == color);
  }
  return out;
}

bool LevelSearch::BehindClosedWall(const Hole& h) const {
  for (SwitchAI* sw : sim_.Table()->gameObject().GetComponentsInChildren<SwitchAI>()) {
    GameObject* wall = sw->Wall.get();
    if (sw->isON || wall == nullptr) continue;
    const Vec3 w = wall->transform().position(), size = wall->transform().lossyScale();
    if (h.z < w.z && std::fabs(h.x - w.x) < size.x / 2) return true;
  }
  return false;
}

std::vector<LevelSearch::Candidate> LevelSearch::Candidates(const std::vector<bool>& open, int base,
                                                            bool with_switches) const {
  // Groups of shots of one kind at one hole (straight, banked left or right at each force, the
  // direct shots), each ordered from its first guess outward; the groups are then interleaved so
  // that every hole and kind gets its best guesses tried first.
  std::vector<std::vector<Candidate>> groups;
  const std::vector<int> waits = moving_ ? std::vector<int>{0, 12, 25, 37, 50, 62, 75, 100, 125} : std::vector<int>{0};
  for (ColorEnum color : Colours(open)) {
    const std::vector<bool> targets = Targets(color, open);
    for (size_t i = 0; i < holes_.size(); ++i) {
      const Hole& h = holes_[i];
      if (!targets[i] || (with_switches && BehindClosedWall(h))) continue;
      Shot s;
      s.color = color;
      std::vector<std::pair<int, std::vector<Shot>>> aims;  // kind, aims
      aims.push_back({0, Around(s, h.x, h.z, 1.5f, 0.3f, {1.0f, 0.9f, 1.12f, 1.25f, 0.8f})});
      for (float side : {-1.0f, 1.0f}) {
        // Along the first leg far enough to roll past the hole after the bank.
        const float across = kBankX - side * h.x;
        if (across <= 0) continue;
        const float bz = kBankX * h.z / (kBankX + across / kBankKeep);
        const float leg1 = std::hypot(kBankX, bz), leg2 = std::hypot(h.x - side * kBankX, h.z - bz);
        const float keep = std::hypot(kBankX / leg1 * kBankKeep, std::fabs(bz) / leg1);
        const float reach = (leg1 + (leg2 + 1.0f) / keep) / 1.15f;
        aims.push_back({side < 0 ? 1 : 2, Around(s, side * kBankX / leg1 * reach, bz / leg1 * reach, 4.2f, 0.35f,
                                                 {1.0f, 0.88f, 1.12f, 1.25f, 0.78f, 1.4f})});
      }
      for (int w : waits)
        for (float force : {1.5f, 2.5f, 1.0f, 3.5f})
          for (const auto& [kind, list] : aims) {
            std::vector<Candidate> g;
            for (const Shot& aim : list) {
              Candidate c{aim, static_cast<int>(i), kind, ShotJob::TakeHole};
              c.shot.force = force;
              c.shot.step = base + w;
              g.push_back(c);
            }
            groups.push_back(std::move(g));
          }
    }
    Shot s;
    s.color = color;
    for (int w : waits) {
      // Direct shots at every tenth of the slider, from the middle outward.
      std::vector<Candidate> g;
      for (int d = 0; d <= 15; ++d)
        for (int tenth : {20 + d, 20 - d}) {
          if (tenth < 5 || tenth > 35 || (d == 0 && tenth != 20) || (d > 0 && tenth == 20)) continue;
          Candidate c{s, -2, 3, ShotJob::TakeHole};
          c.shot.direct = true;
          c.shot.force = tenth / 10.0f;
          c.shot.step = base + w;
          g.push_back(c);
        }
      groups.push_back(std::move(g));
      // At the elements that carry a ball on (arrows, spin pads, slowers of a colour it passes):
      // at them and a little past them.
      for (size_t e = 0; e < helpers_.size(); ++e) {
        if (!PassesColorRule(helpers_[e].color, color)) continue;
        for (float force : {1.5f, 2.5f, 1.0f, 3.5f}) {
          std::vector<Candidate> h;
          for (const Shot& aim : Around(s, helpers_[e].x, helpers_[e].z, 3.0f, 0.5f, {1.0f, 1.1f, 0.95f, 1.2f, 1.35f, 1.5f})) {
            Candidate c{aim, -10 - static_cast<int>(e), 5, ShotJob::TakeHole};
            c.shot.force = force;
            c.shot.step = base + w;
            h.push_back(c);
          }
          groups.push_back(std::move(h));
        }
      }
    }
  }
  // Shots at a switch that is off while its wall closes holes off, or while there are arrows it
  // turns: at it, a little past it.
  bool behind = false;
  for (size_t i = 0; i < holes_.size(); ++i) behind = behind || (open[i] && BehindClosedWall(holes_[i]));
  bool switchable = false;
  for (ArrowAI* a : sim_.Table()->gameObject().GetComponentsInChildren<ArrowAI>()) switchable = switchable || a->CanBeSwitched;
  if (with_switches && (behind || switchable))
    for (SwitchAI* sw : sim_.Table()->gameObject().GetComponentsInChildren<SwitchAI>()) {
      if (sw->isON) continue;
      const Vec3 p = sw->transform().position();
      for (ColorEnum color : Colours(open)) {
        if (!PassesColorRule(sw->Color, color)) continue;
        Shot s;
        s.color = color;
        for (int w : waits)
          for (float force : {1.0f, 1.5f, 2.5f}) {
            std::vector<Candidate> g;
            for (const Shot& aim : Around(s, p.x, p.z, 2.0f, 0.5f, {1.0f, 0.9f, 1.15f, 1.3f})) {
              Candidate c{aim, -1, 4, ShotJob::OpenSwitch};
              c.shot.force = force;
              c.shot.step = base + w;
              g.push_back(c);
            }
            groups.push_back(std::move(g));
          }
      }
    }
  std::vector<Candidate> out;
  for (size_t round = 0;; ++round) {
    bool any = false;
    for (const auto& g : groups)
      if (round < g.size()) out.push_back(g[round]), any = true;
    if (!any) break;
  }
  return out;
}

std::optional<FoundShot> LevelSearch::FollowUp(const std::vector<Shot>& before) {
  if (!Replay(before)) return std::nullopt;
  const std::vector<bool> open = sim_.OpenMask();
  const int base = sim_.EarliestStep() + settings_.aim_steps;
  std::vector<Candidate> working;
  std::map<std::tuple<int, int, int>, bool> seen;
  int budget = kExactTestsPerShot / 2;
  for (const Candidate& c : Candidates(open, base, false)) {
    const auto key = std::make_tuple(c.hole, c.kind, c.shot.direct ? 0 : static_cast<int>(c.shot.force * 10));
    if (seen.count(key)) continue;
    if (--budget < 0 || OutOfTrials() || static_cast<int>(working.size()) >= std::max(2, settings_.options / 2)) break;
    refiner_.SetTargets(Targets(c.shot.color, open));
    if (!refiner_.Works(before, c.shot, ShotJob::TakeHole)) continue;
    seen[key] = true;
    working.push_back(c);
  }
  std::optional<FoundShot> best;
  for (const Candidate& c : working) {
    refiner_.SetTargets(Targets(c.shot.color, open));
    auto [shot, window] = refiner_.Centre(before, c.shot, ShotJob::TakeHole);
    if (!HoldsToTheLastBit(before, shot, ShotJob::TakeHole)) continue;
    if (!best || window.Merit() > best->window.Merit()) best = FoundShot{shot, ShotJob::TakeHole, window};
  }
  return best;
}

bool LevelSearch::HoldsToTheLastBit(const std::vector<Shot>& before, const Shot& shot, ShotJob job) {
  // The game takes touches at full precision, the console and the tests to a tenth of a pixel.
  bool holds = true;
  for (int decimals : {-1, 1}) {
    sim_.SetTouchDecimals(decimals);
    holds = holds && refiner_.Works(before, shot, job);
  }
  sim_.SetTouchDecimals(4);
  return holds;
}

std::vector<LevelSearch::Option> LevelSearch::Options(const std::vector<FoundShot>& done) {
  const std::vector<Shot> before = Plain(done);
  std::vector<Option> out;
  if (!Replay(before)) return out;
  const std::vector<bool> open = sim_.OpenMask();
  const int base = sim_.EarliestStep() + settings_.aim_steps;
  // Working shots of different kinds first (exact inputs), then each refined.
  std::vector<Candidate> working;
  std::map<std::tuple<int, int, int>, bool> seen;
  int budget = kExactTestsPerShot;
  for (const Candidate& c : Candidates(open, base, true)) {
    const auto key = std::make_tuple(c.hole, c.kind, c.shot.direct ? 0 : static_cast<int>(c.shot.force * 10));
    if (seen.count(key)) continue;
    // Tables that move are searched at every wait: fewer kinds refined there.
    if (--budget < 0 || OutOfTrials() || static_cast<int>(working.size()) >= (moving_ ? 4 : settings_.options)) break;
    refiner_.SetTargets(Targets(c.shot.color, open));
    if (!refiner_.Works(before, c.shot, c.job)) continue;
    seen[key] = true;
    working.push_back(c);
  }
  for (const Candidate& c : working) {
    if (OutOfTrials()) break;
    refiner_.SetTargets(Targets(c.shot.color, open));
    auto [shot, window] = refiner_.Centre(before, c.shot, c.job);
    if (!HoldsToTheLastBit(before, shot, c.job)) continue;
    Option o;
    o.shots.push_back({shot, c.job, window});
    o.merit = window.Merit();
    o.far = c.hole >= 0 ? holes_[c.hole].z : 0.0f;
    if (c.job == ShotJob::OpenSwitch) {
      // The switch is worth only the shot through its open wall that follows within its 10 s.
      std::vector<Shot> after = before;
      after.push_back(shot);
      const std::optional<FoundShot> next = FollowUp(after);
      if (!next) continue;
      o.shots.push_back(*next);
      o.merit = window.success * next->window.success - 2 * (window.wrong + next->window.wrong);
    }
    out.push_back(o);
  }
  // The most forgiving first; far holes first among those about as forgiving (a ball on its way
  // to a near hole cannot cross a far one).
  std::stable_sort(out.begin(), out.end(), [](const Option& a, const Option& b) {
    const int ma = static_cast<int>(std::floor(a.merit * 8 + 1e-4f)), mb = static_cast<int>(std::floor(b.merit * 8 + 1e-4f));
    return ma != mb ? ma > mb : a.far < b.far;
  });
  return out;
}

SearchResult LevelSearch::Solve() {
  SearchResult r;
  if (!Replay({})) return r.why = "the table cannot be made", r;
  struct Frame {
    std::vector<Option> options;
    int chosen = -1;
  };
  std::vector<Frame> stack;
  std::vector<FoundShot> done;
  // Takes the next option of the latest shot that has one left, dropping the shots after it.
  auto choose = [&]() {
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.chosen >= 0) done.resize(done.size() - f.options[f.chosen].shots.size());
      if (++f.chosen < static_cast<int>(f.options.size())) {
        for (const FoundShot& s : f.options[f.chosen].shots) done.push_back(s);
        return true;
      }
      stack.pop_back();
    }
    return false;
  };
  size_t deepest = 0;
  while (true) {
    if (OutOfTrials()) return r.why = "out of trials at shot " + std::to_string(deepest + 1), r.trials = refiner_.Trials(), r;
    if (!Replay(Plain(done))) return r.why = "the shots found no longer play", r.trials = refiner_.Trials(), r;
    if (sim_.OpenHoles() == 0) break;
    deepest = std::max(deepest, done.size());
    stack.push_back({TimeUp() ? std::vector<Option>{} : Options(done), -1});
    if (!choose()) return r.why = "no shot found for shot " + std::to_string(deepest + 1), r.trials = refiner_.Trials(), r;
  }
  r.won = true;
  r.shots = done;
  r.trials = refiner_.Trials();
  return r;
}

}  // namespace vx::solver
