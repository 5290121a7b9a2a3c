// The full run of the player model over the stored wins, with its own report:
//   vendrix_player_model [--levels 1-80] [--trials 40] [--solutions FILE] [--report FILE]
//                        [--markdown FILE] [--jobs N] [--spread 0.03] [--timing 5] [--check]
//                        [--tune [--tight LEVELS]] [--removal SOLVER_REMOVAL_REPORT]
// For every level it plays the stored win as a person would (tools/solver/player_model.h): each
// swipe's release point off by 3% of its length in a random direction, each release up to 0.1 s
// early or late, a missed shot tried again while balls of its colour are left. Levels with movers
// spread their trials over every stored seed. The report gives per level the human win rate
// (trials that clear the table before the clock), the time left at the median trial, the stars
// the trials earned, par and what exact inputs earn; per episode the lowest, average and highest
// win rates; and the speed in trials per second of CPU time on one core. --jobs runs the levels in
// that many processes side by side. The trials are seeded: the same files give the same report.
// --check fails unless every level is won with exact inputs and reaches its episode's lowest goal.
// --tune prints for each level the stock (and the clock of a timed level; --tight: the levels where
// the time is to matter) that puts it on the curve. --removal adds the solver's removal check to
// the Markdown.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "play/elements/mover_path.h"
#include "play/table_controller.h"
#include "solver/level_definition.h"
#include "solver/level_list.h"
#include "solver/level_shares.h"
#include "solver/model_report.h"
#include "solver/player_model.h"
#include "solver/solutions_file.h"
#include "solver/table_sim.h"

namespace fs = std::filesystem;
using namespace vx::solver;

namespace {

struct Options {
  std::string levels = "1-80";
  int trials = 40;
  std::string solutions = std::string(VENDRIX_SOURCE_DIR) + "/tests/play/level_solutions.json";
  std::string report, markdown;
  int jobs = 1;
  bool part = false;
  bool check = false;  // fail unless every level is won exactly and meets its episode's lowest goal
  bool tune = false;   // the stock that puts each level on the curve
  std::vector<int> tight;  // timed levels whose clock is set so that the time matters
  std::string removal;     // the solver's removal report, for the Markdown
  ModelHands hands;
};

/// Runs the model on one level; its report entry.
nlohmann::json RunLevel(TableSim& sim, const SolutionsFile& solutions, int n, const Options& o, long& trials_run) {
  const LevelDefinition def = LevelDefinition::Read(VENDRIX_ASSETS_DIR, n);
  nlohmann::json entry = {{"mode", def.mode}, {"time", def.time}};
  std::vector<std::optional<std::uint32_t>> seeds;
  for (std::uint32_t s : solutions.Seeds(n)) seeds.push_back(s);
  if (seeds.empty()) seeds.push_back(std::nullopt);
  entry["seeds"] = seeds.front() ? static_cast<int>(seeds.size()) : 0;
  PlayerModel model(sim, n, def, o.hands);
  std::vector<std::vector<PlannedShot>> plans;
  std::vector<TrialResult> exact;
  for (auto seed : seeds) {
    const auto shots = solutions.Shots(n, seed);
    std::string why = "no stored shots";
    auto plan = shots ? model.Plan(*shots, seed, why) : std::nullopt;
    if (!plan) {
      entry["error"] = (seed ? "seed " + std::to_string(*seed) + ": " : std::string()) + why;
      return entry;
    }
    exact.push_back(model.Trial(*plan, seed, nullptr));
    plans.push_back(*plan);
  }
  std::vector<TrialResult> trials;
  for (int t = 0; t < o.trials; ++t) {
    const size_t k = static_cast<size_t>(t) % seeds.size();
    std::mt19937 rng(static_cast<std::uint32_t>(n * 100003 + t * 7919 + 17));
    trials.push_back(model.Trial(plans[k], seeds[k], &rng));
    ++trials_run;
  }
  return ModelReport::LevelEntry(entry, def, plans, exact, trials);
}

/// The stock that brings a level nearest its place on the curve (ModelReport::Target): from the
/// balls its stored win uses, a ball more at a time of the colour that helps most, while the
/// model's win rate stays under the target. The stored win stays a win: more balls change no shot.
nlohmann::json TuneLevel(TableSim& sim, const SolutionsFile& solutions, int n, const Options& o, long& trials_run) {
  const LevelDefinition def = LevelDefinition::Read(VENDRIX_ASSETS_DIR, n);
  std::vector<std::optional<std::uint32_t>> seeds;
  for (std::uint32_t s : solutions.Seeds(n)) seeds.push_back(s);
  if (seeds.empty()) seeds.push_back(std::nullopt);
  std::map<vx::ColorEnum, int> stock;
  std::vector<std::vector<PlannedShot>> plans;
  PlayerModel model(sim, n, def, o.hands);
  // Every colour the table has keeps a ball at least (its holes need their colour; the colours
  // in play weigh the score and the stars), and episode 1 a spare ball of each colour.
  sim.Start(n, seeds.front());
  for (vx::ColorEnum c : vx::kAllColors)
    if (sim.Table() && sim.Table()->MaxBalls(c) > 0) stock[c] = n <= 20 ? 1 : 0;
  for (auto seed : seeds) {
    const auto shots = solutions.Shots(n, seed);
    std::string why = "no stored shots";
    auto plan = shots ? model.Plan(*shots, seed, why) : std::nullopt;
    if (!plan) return {{"error", why}};
    std::map<vx::ColorEnum, int> used;
    for (const Shot& s : *shots) ++used[s.color];
    for (auto [c, k] : used) stock[c] = std::max(stock[c], k + (n <= 20 ? 1 : 0));
    for (auto& [c, k] : stock) k = std::max(k, 1);
    plans.push_back(*plan);
  }
  LevelDefinition used = def;  // with the time limit found below
  auto measure = [&](const std::map<vx::ColorEnum, int>& with) {
    sim.SetStock(with);
    PlayerModel timed(sim, n, used, o.hands);
    int won = 0;
    for (int t = 0; t < o.trials; ++t) {
      const size_t k = static_cast<size_t>(t) % seeds.size();
      std::mt19937 rng(static_cast<std::uint32_t>(n * 100003 + t * 7919 + 17));
      won += timed.Trial(plans[k], seeds[k], &rng).cleared ? 1 : 0;
      ++trials_run;
    }
    sim.SetStock({});
    return static_cast<double>(won) / o.trials;
  };
  nlohmann::json out = nlohmann::json::object();
  const double target = ModelReport::Target(n);
  auto tune_stock = [&]() {
    double rate = measure(stock);
    for (int added = 0; rate < target && added < 12; ++added) {
      vx::ColorEnum best = stock.begin()->first;
      double best_rate = -1;
      for (auto [c, k] : stock) {
        std::map<vx::ColorEnum, int> more = stock;
        ++more[c];
        const double r = measure(more);
        if (r > best_rate) best = c, best_rate = r;
      }
      ++stock[best];
      rate = best_rate;
    }
    return rate;
  };
  if (def.IsTimed()) {
    // The clock after the balls: with the stock that puts the level on the curve without a
    // clock, a little over the median trial's time (on the levels where the time is to matter,
    // 1.4 times it: the median trial then has under a third of the time left; twice it on the
    // others), never under what the exact win needs, for MaxHits no more than its holes earn 3
    // stars for. Then the stock again, with the clock.
    used.time = 0;
    tune_stock();
    sim.SetStock(stock);
    PlayerModel free_model(sim, n, used, o.hands);
    std::vector<int> ends;
    int exact_end = 0;
    for (size_t k = 0; k < plans.size(); ++k)
      exact_end = std::max(exact_end, free_model.Trial(plans[k], seeds[k], nullptr).end_step);
    for (int t = 0; t < o.trials; ++t) {
      const size_t k = static_cast<size_t>(t) % seeds.size();
      std::mt19937 rng(static_cast<std::uint32_t>(n * 100003 + t * 7919 + 17));
      const TrialResult r = free_model.Trial(plans[k], seeds[k], &rng);
      ends.push_back(r.cleared ? r.end_step : 1 << 30);
      ++trials_run;
    }
    sim.SetStock({});
    std::sort(ends.begin(), ends.end());
    const int median = ends[(ends.size() - 1) / 2];
    const int holes = sim.Table() ? static_cast<int>(sim.Table()->AllHoles().size()) : 0;
    const bool tight = std::find(o.tight.begin(), o.tight.end(), n) != o.tight.end();
    const double factor = tight ? 1.4 : 2.0;
    int time = median < (1 << 29) ? static_cast<int>(std::ceil(factor * median / PlayerModel::kStepsPerSecond)) : def.time;
    time = std::max(time, exact_end / PlayerModel::kStepsPerSecond + 5);
    if (def.IsMaxHits()) time = std::min(time, holes * 10 + 9);
    out["time"] = time;
    out["median_seconds_untimed"] = median < (1 << 29) ? median / static_cast<double>(PlayerModel::kStepsPerSecond) : -1.0;
    used.time = time;
  }
  const double rate = tune_stock();
  out["target"] = target;
  out["win_rate"] = rate;
  out["stock"] = nlohmann::json::object();
  for (auto [c, k] : stock) out["stock"][std::string(vx::ToString(c))] = k;
  out["verdict"] = rate > target + 0.12 ? "too easy with the fewest balls" : rate < target - 0.12 ? "too hard" : "on the curve";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--levels") o.levels = next();
    else if (a == "--trials") o.trials = std::max(1, std::atoi(next().c_str()));
    else if (a == "--solutions") o.solutions = next();
    else if (a == "--report") o.report = next();
    else if (a == "--markdown") o.markdown = next();
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--part") o.part = true;
    else if (a == "--check") o.check = true;
    else if (a == "--tune") o.tune = true;
    else if (a == "--tight") o.tight = LevelList::Parse(next());
    else if (a == "--removal") o.removal = next();
    else if (a == "--spread") o.hands.spread = std::strtof(next().c_str(), nullptr);
    else if (a == "--timing") o.hands.timing = std::atoi(next().c_str());
    else {
      std::fprintf(stderr,
                   "usage: vendrix_player_model [--levels 1-80] [--trials 40] [--solutions FILE] [--report FILE] "
                   "[--markdown FILE] [--jobs N] [--spread 0.03] [--timing 5] [--check] [--tune [--tight LEVELS]] "
                   "[--removal FILE]\n");
      return 2;
    }
  }
  const std::vector<int> levels = LevelList::Parse(o.levels);
  nlohmann::json report = {{"levels", nlohmann::json::object()}, {"trials_run", 0}, {"cpu_seconds", 0.0},
                           {"trials_per_level", o.trials}, {"spread", o.hands.spread}, {"timing_steps", o.hands.timing}};
  if (o.jobs > 1 && levels.size() > 1) {
    // Children over interleaved shares of the levels, each with a report of its own.
    const fs::path dir = fs::temp_directory_path() / ("vendrix-model-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::pair<int, fs::path>> children;
    for (int j = 0; j < o.jobs && j < static_cast<int>(levels.size()); ++j) {
      const std::string share = LevelShares::Share(levels, j, o.jobs);
      const fs::path part = dir / ("part" + std::to_string(j) + ".json");
      std::vector<std::string> args{argv[0], "--part", "--levels", share, "--trials", std::to_string(o.trials), "--solutions",
                                    o.solutions, "--report", part.string(), "--spread", std::to_string(o.hands.spread),
                                    "--timing", std::to_string(o.hands.timing)};
      if (o.tune) args.push_back("--tune");
      if (!o.tight.empty()) {
        std::string list;
        for (int t : o.tight) list += (list.empty() ? "" : ",") + std::to_string(t);
        args.insert(args.end(), {"--tight", list});
      }
      children.push_back({LevelShares::SpawnSelf(args), part});
    }
    int failed = 0;
    for (auto& [pid, part] : children) {
      nlohmann::json child = LevelShares::AwaitReport(pid, part);
      if (child.is_discarded()) {
        ++failed;
        continue;
      }
      for (auto& [k, v] : child["levels"].items()) report["levels"][k] = v;
      report["trials_run"] = report["trials_run"].get<long>() + child["trials_run"].get<long>();
      report["cpu_seconds"] = report["cpu_seconds"].get<double>() + child["cpu_seconds"].get<double>();
    }
    fs::remove_all(dir);
    if (failed) std::fprintf(stderr, "vendrix_player_model: %d of the runs gave no report\n", failed);
  } else {
    vx::Log::SetQuietInfo(true);
    SolutionsFile solutions;
    std::string error;
    if (!solutions.Load(o.solutions, error)) {
      std::fprintf(stderr, "vendrix_player_model: %s\n", error.c_str());
      return 2;
    }
    TableSim sim;
    long trials_run = 0;
    const std::clock_t started = std::clock();
    for (int n : levels) {
      if (o.tune) {
        nlohmann::json t = TuneLevel(sim, solutions, n, o, trials_run);
        std::printf("level %d: %s\n", n, t.dump().c_str());
        std::fflush(stdout);
        report["levels"][std::to_string(n)] = t;
        continue;
      }
      nlohmann::json entry = RunLevel(sim, solutions, n, o, trials_run);
      if (entry.contains("error"))
        std::printf("level %d: %s\n", n, entry["error"].get<std::string>().c_str());
      else
        std::printf("level %d: human win rate %.0f%%, par %d\n", n, 100 * entry["win_rate"].get<double>(),
                    entry["par"].get<int>());
      std::fflush(stdout);
      report["levels"][std::to_string(n)] = entry;
    }
    report["trials_run"] = trials_run;
    report["cpu_seconds"] = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  }
  if (o.tune) {
    if (!o.report.empty()) std::ofstream(o.report) << report.dump(1) << "\n";
    if (!o.part)
      for (int n : levels)
        if (report["levels"].contains(std::to_string(n)))
          std::printf("TUNED %d %s\n", n, report["levels"][std::to_string(n)].dump().c_str());
    return 0;
  }
  ModelReport::Summarise(report);
  if (!o.removal.empty()) {
    // The solver's removal report, summed up for the Markdown (vendrix_level_solver --removal).
    std::ifstream in(o.removal);
    const nlohmann::json removal = nlohmann::json::parse(in, nullptr, false);
    if (removal.is_object() && removal.contains("levels")) {
      nlohmann::json r = {{"pairs", 0}, {"changed", 0}, {"kinds", nlohmann::json::object()}};
      std::string unchanged;
      for (auto& [level, v] : removal["levels"].items())
        for (auto& [kind, how] : v["removal"].items()) {
          const bool changed = how["changed"].get<bool>();
          r["pairs"] = r["pairs"].get<int>() + 1;
          r["changed"] = r["changed"].get<int>() + (changed ? 1 : 0);
          nlohmann::json& k = r["kinds"][kind];
          if (!k.is_object()) k = {{"pairs", 0}, {"changed", 0}};
          k["pairs"] = k.value("pairs", 0) + 1;
          k["changed"] = k.value("changed", 0) + (changed ? 1 : 0);
          if (!changed) unchanged += (unchanged.empty() ? "" : ", ") + std::string("level ") + level + " " + kind;
        }
      r["unchanged"] = unchanged.empty() ? "none" : unchanged;
      report["removal"] = r;
    } else {
      std::fprintf(stderr, "vendrix_player_model: %s is no removal report\n", o.removal.c_str());
    }
  }
  if (!o.report.empty()) {
    const std::string tmp = o.report + ".tmp";
    std::ofstream(tmp) << report.dump(1) << "\n";
    fs::rename(tmp, o.report);
  }
  if (!o.markdown.empty()) ModelReport::WriteMarkdown(report, o.markdown);
  if (o.part) return 0;  // a share of a run with --jobs: the parent reports
  std::printf("%s", ModelReport::EpisodeTable(report).c_str());
  std::printf("%ld trials in %.1f s of CPU: %.1f trials per second on one core\n", report["trials_run"].get<long>(),
              report["cpu_seconds"].get<double>(), report["trials_per_second_per_core"].get<double>());
  int errors = 0;
  for (auto& [k, v] : report["levels"].items()) {
    if (v.contains("error")) {
      ++errors;
      continue;
    }
    if (!o.check) continue;
    const int episode = (std::atoi(k.c_str()) - 1) / 20;
    const double goal = ModelReport::kGoals[std::clamp(episode, 0, 3)].lowest;
    if (!v["won"].get<bool>()) {
      std::printf("level %s: the stored win does not win with exact inputs\n", k.c_str());
      ++errors;
    } else if (v["win_rate"].get<double>() < goal) {
      std::printf("level %s: human win rate %.0f%%, under its episode's lowest goal of %.0f%%\n", k.c_str(),
                  100 * v["win_rate"].get<double>(), 100 * goal);
      ++errors;
    }
  }
  return errors ? 1 : 0;
}
