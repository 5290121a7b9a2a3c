#include "solver/player_model.h"

#include <algorithm>
#include <cmath>

#include "play/table_controller.h"

namespace vx::solver {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr int kMaxAttempts = 80;  // a trial never runs on for ever
}  // namespace

std::optional<std::vector<PlannedShot>> PlayerModel::Plan(const std::vector<Shot>& shots,
                                                          std::optional<std::uint32_t> seed, std::string& why) {
  std::vector<PlannedShot> plan;
  if (!sim_.Start(level_, seed)) return why = "the table cannot be made", std::nullopt;
  int last_switch = -1;
  for (size_t i = 0; i < shots.size(); ++i) {
    const Shot& shot = shots[i];
    PlannedShot p;
    p.shot = shot;
    p.wait = shot.step - sim_.EarliestStep();
    const std::vector<bool> before = sim_.SwitchMask();
    // The table runs on only until the next shot, as in the game.
    const Outcome o = sim_.Play(shot, {}, i + 1 < shots.size() ? shots[i + 1].step - 1 : TableSim::kNoLimit);
    const std::string which = "shot " + std::to_string(plan.size() + 1);
    if (!o.played) return why = which + " could not be played", std::nullopt;
    if (sim_.Table()->WrongBalls() > 0) return why = which + " comes with a wrong ball", std::nullopt;
    // A ball of an earlier shot that was still rolling took its hole while the table ran up to this one.
    for (int h : sim_.LateHits())
      for (auto it = plan.rbegin(); it != plan.rend(); ++it)
        if (it->target < 0 && it->opens < 0) {
          it->target = h;
          break;
        }
    if (!o.hit.empty()) {
      p.target = o.hit.front();
      const int guard = sim_.SwitchGuarding(p.target);
      if (guard >= 0 && last_switch >= 0 && plan[last_switch].opens == guard) p.needs = last_switch;
    } else {
      const std::vector<bool> after = sim_.SwitchMask();
      for (size_t k = 0; k < after.size() && k < before.size(); ++k)
        if (after[k] && !before[k]) p.opens = static_cast<int>(k);
      // A shot that takes no hole and opens no switch (it clears the way, say) is played once.
      if (p.opens >= 0) last_switch = static_cast<int>(plan.size());
    }
    plan.push_back(p);
  }
  if (sim_.OpenHoles() > 0) return why = "holes left open", std::nullopt;
  if (def_.IsTimed() && sim_.Step() > Limit()) return why = "too late for the clock", std::nullopt;
  return plan;
}

bool PlayerModel::Attempt(const PlannedShot& p, int step, std::mt19937* rng, TrialResult& r, std::vector<bool>& hit) {
  Shot shot = p.shot;
  shot.step = step;
  Hand hand;
  if (rng && !shot.direct && hands_.spread > 0) {
    hand.spread = hands_.spread;
    hand.angle = std::uniform_real_distribution<float>(0.0f, kTwoPi)(*rng);
  }
  const Outcome o = sim_.Play(shot, hand);
  for (int h : sim_.LateHits())  // a ball of an earlier shot, still rolling
    if (h >= 0 && h < static_cast<int>(hit.size()) && !hit[h] && sim_.Step() <= Limit()) hit[h] = true, ++r.hits;
  if (!o.played) return false;
  ++r.tries;
  for (int h : o.hit) {
    if (o.settled_step > Limit()) continue;  // the clock ran out first
    if (h >= 0 && h < static_cast<int>(hit.size()) && !hit[h]) {
      hit[h] = true;
      ++r.hits;
      r.end_step = o.settled_step;
    }
  }
  return true;
}

TrialResult PlayerModel::Trial(const std::vector<PlannedShot>& plan, std::optional<std::uint32_t> seed,
                               std::mt19937* rng) {
  TrialResult r;
  if (!sim_.Start(level_, seed)) return r;
  TableController* table = sim_.Table();
  std::vector<bool> hit(table->AllHoles().size(), false);
  auto jitter = [&](int planned) {
    const int d = rng && hands_.timing > 0 ? std::uniform_int_distribution<int>(-hands_.timing, hands_.timing)(*rng) : 0;
    return std::max(sim_.EarliestStep(), planned + d);
  };
  auto done = [&](const PlannedShot& p) -> bool {
    if (p.target >= 0) return hit[p.target];
    if (p.opens < 0) return false;
    const std::vector<bool> on = sim_.SwitchMask();
    return p.opens >= 0 && p.opens < static_cast<int>(on.size()) && on[p.opens];
  };
  auto lost = [&]() { return table->WrongBalls() > 0 || sim_.EarliestStep() > Limit(); };
  // The stored shots keep their steps while the play keeps up with them; a retry comes as soon
  // after the ball is back as the stored shot came after its ball, and later shots slip with it.
  int delay = 0, attempts = 0;
  for (size_t i = 0; i < plan.size() && !lost(); ++i) {
    const PlannedShot& p = plan[i];
    bool first = true;
    int planned = -1;
    while (!done(p) && !lost() && ++attempts < kMaxAttempts) {
      // A hole behind a switch's wall that has closed again: the switch shot first.
      if (p.needs >= 0 && !done(plan[p.needs])) {
        const PlannedShot& s = plan[p.needs];
        if (!table->CanCreateBall(s.shot.color)) break;
        const int step = jitter(sim_.EarliestStep() + s.wait);
        if (step > Limit()) break;
        Attempt(s, step, rng, r, hit);
        first = false;
        continue;
      }
      if (!table->CanCreateBall(p.shot.color)) break;
      planned = first ? std::max(sim_.EarliestStep(), p.shot.step + delay) : sim_.EarliestStep() + p.wait;
      first = false;
      const int step = jitter(planned);
      if (step > Limit()) break;
      if (Attempt(p, step, rng, r, hit) && p.target < 0 && p.opens < 0) break;  // a plain shot: once
    }
    if (planned >= 0) delay = planned - p.shot.step;
  }
  const bool wrong = table->WrongBalls() > 0;
  r.wrong_ball = wrong;
  r.clock = !wrong && def_.IsTimed() && table->RemainingBalls() > 0 &&
            std::max(sim_.EarliestStep(), sim_.Step()) > Limit() - PlayerModel::kStepsPerSecond;
  r.cleared = !wrong && std::all_of(hit.begin(), hit.end(), [](bool b) { return b; });
  r.won = r.cleared || (!wrong && def_.IsMaxHits() && r.hits > 0);
  if (r.cleared && def_.IsTimed())
    r.seconds_left = std::max(0.0f, static_cast<float>(def_.time) - static_cast<float>(r.end_step) / kStepsPerSecond);
  if (!r.cleared) r.end_step = def_.IsTimed() ? Limit() : sim_.Step();
  return Score(r, table->RemainingBalls(), table->NumberOfHoles());
}

TrialResult PlayerModel::Score(TrialResult r, int remaining, int colours) const {
  if (!r.won) return r.stars = 0, r.score = 0, r;
  const int seconds = static_cast<int>(r.seconds_left);  // the HUD's seconds, truncated
  if (def_.IsMaxHits()) {
    r.score = std::max(100, r.hits * 1000 + seconds * 50 + remaining * 500);
    r.stars = r.hits >= def_.time / 10 ? 3 : r.hits >= def_.time / 20 ? 2 : 1;
  } else {
    const int malus = colours > 0 ? r.tries / colours : 0;
    r.score = std::max(100, colours * 1100 + seconds * 50 + remaining * 500 - malus * 100);
    r.stars = r.tries <= 2 * colours ? 3 : r.tries <= 4 * colours ? 2 : 1;
  }
  return r;
}

}  // namespace vx::solver
