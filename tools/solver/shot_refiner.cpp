/*
 * Measures a shot's winning window by trial plays and recentres the shot in it. Works is the one
 * test everything rests on: it replays the table from its start with the earlier shots and then
 * the changed shot. Run calls it at growing offsets to find a window's ends, and Success calls it
 * with a fixed set of imperfect hands to get a share. Centre moves the shot as it goes, while
 * Measure leaves it where it is. All of them drive the same simulator, so its table is rebuilt on
 * each check.
 */
#include "solver/shot_refiner.h"

#include <algorithm>
#include <cmath>

#include "play/table_controller.h"

namespace vx::solver {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kSideStep = 0.04f;     // table units across the line
constexpr float kAlongStep = 0.015f;   // share of the aim distance
constexpr float kForceStep = 0.05f;    // slider units
constexpr int kSideLimit = 40, kAlongLimit = 30, kForceLimit = 30, kTimingLimit = 40;

float Round4(float v) { return std::round(v * 1e4f) / 1e4f; }
}  // namespace

bool ShotRefiner::Works(const std::vector<Shot>& before, const Shot& shot, ShotJob job, const Hand& hand,
                        bool* wrong) {
  ++trials_;
  if (wrong) *wrong = false;
  // The earlier shots run only up to the step before this one, so their balls may still be
  // rolling, as in the stored play.
  if (!sim_.Start(level_, seed_) || !sim_.PlayAll(before, shot.step - 1)) return false;
  Shot s = shot;
  // The simulator refuses a release before its earliest step, so a shot moved too early is played
  // at that step.
  s.step = std::max(s.step, sim_.EarliestStep());
  const Outcome o = sim_.Play(s, hand);
  if (!o.played) return false;
  // Checked ahead of the clock and the job: a wrong ball fails the shot even if it also took its
  // hole.
  if (sim_.Table()->WrongBalls() > 0) {
    if (wrong) *wrong = true;
    return false;
  }
  // The shot must settle 3 s before the time-out: with 60 s on the clock, by step 57 * 50 = 2850.
  if (def_.IsTimed() && o.settled_step > (def_.time - 3) * PlayerModel::kStepsPerSecond) return false;
  if (job == ShotJob::OpenSwitch) return o.switched && o.hit.empty();
  for (int h : o.hit)
    if (targets_.empty() || (h < static_cast<int>(targets_.size()) && targets_[h])) return true;
  return false;
}

// Walks outwards from 0 and stops at the first failure on each side, so a second window beyond a
// gap is not counted. Offset 0 itself is not played; {0, 0} means that neither neighbour works. A
// `make` that gives nullopt ends its side.
template <typename Make>
std::pair<int, int> ShotRefiner::Run(const std::vector<Shot>& before, ShotJob job, int limit, Make make) {
  int hi = 0, lo = 0;
  for (int i = 1; i <= limit; ++i) {
    const std::optional<Shot> s = make(i);
    if (!s || !Works(before, *s, job)) break;
    hi = i;
  }
  for (int i = -1; i >= -limit; --i) {
    const std::optional<Shot> s = make(i);
    if (!s || !Works(before, *s, job)) break;
    lo = i;
  }
  return {lo, hi};
}

void ShotRefiner::Success(const std::vector<Shot>& before, const Shot& shot, ShotJob job, ShotWindow& w) {
  // On a table that stands still only the release point matters (the time of a release changes
  // nothing), and a direct shot has none: one play tells.
  if (shot.direct && !moving_) {
    bool wrong = false;
    w.success = Works(before, shot, job, {}, &wrong) ? 1.0f : 0.0f;
    w.wrong = wrong ? 1.0f : 0.0f;
    return;
  }
  int ok = 0, wrong_balls = 0;
  for (int j = 0; j < kSamples; ++j) {
    Hand hand;
    // Evenly spread directions instead of random ones, so the same shot gets the same share each
    // time: 11.25 degrees, 33.75 and so on.
    if (!shot.direct) hand = {hands_.spread, kTwoPi * (j + 0.5f) / kSamples};
    Shot s = shot;
    // Multiplying by 7 mixes early and late releases among the directions: with timing 5 the
    // offsets run -5, 2, -2, 5, ...
    if (moving_ && hands_.timing > 0) s.step += (j * 7) % (2 * hands_.timing + 1) - hands_.timing;
    bool wrong = false;
    ok += Works(before, s, job, hand, &wrong) ? 1 : 0;
    wrong_balls += wrong ? 1 : 0;
  }
  w.success = static_cast<float>(ok) / kSamples;
  w.wrong = static_cast<float>(wrong_balls) / kSamples;
}

std::pair<Shot, ShotWindow> ShotRefiner::Centre(const std::vector<Shot>& before, const Shot& shot, ShotJob job) {
  Shot c = shot;
  ShotWindow w;
  if (moving_) {
    const auto [lo, hi] = Run(before, job, kTimingLimit, [&](int i) -> std::optional<Shot> {
      Shot s = c;
      s.step += i;
      return s;
    });
    // A run from -2 to 7 moves the release by 5 / 2 = 2 steps and is 10 steps wide; offset 0
    // counts, so the width is at least 1.
    c.step += (lo + hi) / 2;
    w.timing = hi - lo + 1;
  }
  if (c.direct) {
    const auto [lo, hi] = Run(before, job, kForceLimit, [&](int i) -> std::optional<Shot> {
      Shot s = c;
      s.force = c.force + i * kForceStep;
      if (s.force < TableSim::kSliderMin || s.force > TableSim::kSliderMax) return std::nullopt;
      return s;
    });
    // From force 1.5 with a run of -2 to 6, the middle is 1.5 + 4 * 0.05 / 2 = 1.6 and the width 8
    // * 0.05 / 1.6 = 0.25.
    c.force = Round4(c.force + (lo + hi) * kForceStep / 2);
    w.strength = (hi - lo) * kForceStep / c.force;
  } else {
    // Both lambdas read `c` by reference, so each round starts from the middle the round before it
    // found.
    auto across = [&](int i) -> std::optional<Shot> {
      const float len = std::hypot(c.x, c.z);
      if (len < 1e-3f) return std::nullopt;
      Shot s = c;
      s.x = c.x + (-c.z / len) * i * kSideStep;
      s.z = c.z + (c.x / len) * i * kSideStep;
      return s;
    };
    auto along = [&](int i) -> std::optional<Shot> {
      Shot s = c;
      s.x = c.x * (1 + i * kAlongStep);
      s.z = c.z * (1 + i * kAlongStep);
      return s;
    };
    // Moving along the line shifts the sideways window, so across is run again last and its second
    // width is the one kept.
    for (int round = 0; round < 3; ++round) {
      if (round == 1) {
        const auto [lo, hi] = Run(before, job, kAlongLimit, along);
        c = *along((lo + hi) / 2);
        w.strength = (hi - lo) * kAlongStep;
      } else {
        const auto [lo, hi] = Run(before, job, kSideLimit, across);
        c = *across((lo + hi) / 2);
        w.sideways = (hi - lo) * kSideStep;
      }
    }
    c.x = Round4(c.x);
    c.z = Round4(c.z);
  }
  // The stored shot is the rounded middle; should the rounding have left the window (a window of
  // one point), the shot as found stays.
  if (!Works(before, c, job)) {
    // The widths belonged to the shot now given up, so they are cleared with it.
    c = shot;
    w = {};
  }
  Success(before, c, job, w);
  return {c, w};
}

ShotWindow ShotRefiner::Measure(const std::vector<Shot>& before, const Shot& shot, ShotJob job) {
  ShotWindow w;
  if (moving_) {
    const auto [lo, hi] = Run(before, job, kTimingLimit, [&](int i) -> std::optional<Shot> {
      Shot s = shot;
      s.step += i;
      return s;
    });
    w.timing = hi - lo + 1;
  }
  if (shot.direct) {
    const auto [lo, hi] = Run(before, job, kForceLimit, [&](int i) -> std::optional<Shot> {
      Shot s = shot;
      s.force = shot.force + i * kForceStep;
      if (s.force < TableSim::kSliderMin || s.force > TableSim::kSliderMax) return std::nullopt;
      return s;
    });
    w.strength = (hi - lo) * kForceStep / shot.force;
  } else {
    const float len = std::hypot(shot.x, shot.z);
    // Both runs start from the shot as given, so neither width depends on the other.
    const auto side = Run(before, job, kSideLimit, [&](int i) -> std::optional<Shot> {
      Shot s = shot;
      s.x = shot.x + (-shot.z / len) * i * kSideStep;
      s.z = shot.z + (shot.x / len) * i * kSideStep;
      return s;
    });
    const auto str = Run(before, job, kAlongLimit, [&](int i) -> std::optional<Shot> {
      Shot s = shot;
      s.x = shot.x * (1 + i * kAlongStep);
      s.z = shot.z * (1 + i * kAlongStep);
      return s;
    });
    w.sideways = (side.second - side.first) * kSideStep;
    w.strength = (str.second - str.first) * kAlongStep;
  }
  Success(before, shot, job, w);
  return w;
}

}  // namespace vx::solver
