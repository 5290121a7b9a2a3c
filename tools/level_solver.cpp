// Designs the levels' wins for hands and proves them on the real physics, with inputs a player can
// make:
//   vendrix_level_solver [--levels 1-80] [--seeds 10] [--trials 60000] [--solutions FILE]
//                        [--report FILE] [--model-trials 40] [--replay] [--jobs N]
// For each level it reads the definition (mode, time limit) and plays the table from its resource
// (TableSim: the game's table, elements, ball controller and physics). LevelSearch finds the win
// shot by shot and keeps for each shot the middle of its winning window, the shot the model's
// hands make most often. Levels with movers are solved for seeds 1 to N (the movers' start points),
// each on its own. A win must use the stock, end 3 s before the time limit, and win with the
// touches sent at full precision and rounded to 4 and to 1 decimal of a pixel.
// It writes each level's shots into the solutions file (one level a line; movers: per seed) and a
// report: won, par (the shots of the win), stars and score at par, the width of each shot's window
// sideways, in strength and in time, the human win rate by the player model, trials, and the speed.
// --replay measures the stored shots instead of searching; --refine moves each stored shot to the
// middle of its window (for wins found by hand or by an earlier search) and stores them. --jobs runs the levels in that many
// processes side by side (the solutions file is written once, by the parent).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "play/elements/mover_path.h"
#include "play/table_controller.h"
#include "solver/level_definition.h"
#include "solver/level_list.h"
#include "solver/level_shares.h"
#include "solver/level_search.h"
#include "solver/model_report.h"
#include "solver/player_model.h"
#include "solver/shot_refiner.h"
#include "solver/solutions_file.h"
#include "solver/table_sim.h"

namespace fs = std::filesystem;
using namespace vx::solver;

namespace {

struct Options {
  std::string levels = "1-80";
  int seeds = 10;
  long trials = 60000;
  int model_trials = 40;
  std::string solutions = std::string(VENDRIX_SOURCE_DIR) + "/tests/play/level_solutions.json";
  std::string report;
  bool replay = false, part = false, removal = false, refine = false;
  std::string trace;
  std::string try_shots;  // a design aid: these shots (a JSON list) traced instead of the stored ones
  int jobs = 1;
};

nlohmann::json WindowJson(const ShotWindow& w) {
  auto r3 = [](float v) { return std::round(v * 1000) / 1000; };
  return {{"sideways", r3(w.sideways)}, {"strength", r3(w.strength)}, {"timing", w.timing}, {"success", r3(w.success)},
          {"wrong", r3(w.wrong)}};
}

/// Plays the shots exactly with the touches at full precision and rounded to 4 and 1 decimals;
/// "" when all three win.
std::string CheckRoundings(TableSim& sim, int n, std::optional<std::uint32_t> seed, const LevelDefinition& def,
                           const std::vector<Shot>& shots) {
  std::string out;
  for (int decimals : {-1, 4, 1}) {
    sim.SetTouchDecimals(decimals);
    PlayerModel model(sim, n, def);
    std::string why;
    if (!model.Plan(shots, seed, why))
      out += (out.empty() ? "" : "; ") + std::string(decimals < 0 ? "full precision" : decimals == 4 ? "4 decimals" : "1 decimal") +
             ": " + why;
  }
  sim.SetTouchDecimals(4);
  return out;
}

nlohmann::json SolveLevel(TableSim& sim, SolutionsFile& solutions, int n, const Options& o, long& trials) {
  const LevelDefinition def = LevelDefinition::Read(VENDRIX_ASSETS_DIR, n);
  sim.Start(n, 1);
  const bool movers = !sim.Table()->gameObject().GetComponentsInChildren<vx::MoverPath>().empty();
  std::vector<std::optional<std::uint32_t>> seeds;
  if (movers)
    for (int s = 1; s <= o.seeds; ++s) seeds.push_back(static_cast<std::uint32_t>(s));
  else
    seeds.push_back(std::nullopt);
  nlohmann::json entry = {{"mode", def.mode}, {"time", def.time}, {"movers", movers}};
  nlohmann::json windows = nlohmann::json::object();
  std::map<std::uint32_t, std::vector<Shot>> per_seed;
  std::vector<Shot> single;
  std::vector<std::vector<PlannedShot>> plans;
  std::vector<TrialResult> exact;
  bool all_won = true;
  std::string why;
  for (auto seed : seeds) {
    const std::string seed_key = seed ? std::to_string(*seed) : "all";
    std::vector<Shot> shots;
    nlohmann::json shot_windows = nlohmann::json::array();
    if (o.refine) {
      // The stored shots (found by hand, or by an earlier search), each moved to the middle of
      // its window after the ones before it; a shot whose middle does not hold stays as it was.
      const auto stored = solutions.Shots(n, seed);
      if (!stored) {
        all_won = false, why = seed_key + ": no stored shots";
        continue;
      }
      PlayerModel model(sim, n, def);
      std::string plan_why;
      const auto plan = model.Plan(*stored, seed, plan_why);
      if (!plan) {
        all_won = false, why = seed_key + ": " + plan_why;
        continue;
      }
      sim.Start(n, seed);
      ShotRefiner refiner(sim, n, def, seed, LevelSearch::IsMoving(sim));
      for (size_t i = 0; i < stored->size(); ++i) {
        const ShotJob job = (*plan)[i].target < 0 && (*plan)[i].opens >= 0 ? ShotJob::OpenSwitch : ShotJob::TakeHole;
        Shot shot = (*stored)[i];
        if (refiner.Works(shots, shot, job)) {
          auto [middle, window] = refiner.Centre(shots, shot, job);
          bool holds = true;
          for (int decimals : {-1, 1}) {
            sim.SetTouchDecimals(decimals);
            holds = holds && refiner.Works(shots, middle, job);
          }
          sim.SetTouchDecimals(4);
          if (holds) shot = middle;
          shot_windows.push_back(WindowJson(holds ? window : refiner.Measure(shots, shot, job)));
        } else {
          shot_windows.push_back(WindowJson({}));
        }
        shots.push_back(shot);
      }
      if (!CheckRoundings(sim, n, seed, def, shots).empty()) shots = *stored;  // as stored, then
      trials += refiner.Trials();
    } else if (o.replay) {
      const auto stored = solutions.Shots(n, seed);
      if (!stored) {
        all_won = false, why = seed_key + ": no stored shots";
        continue;
      }
      shots = *stored;
      sim.Start(n, seed);
      ShotRefiner refiner(sim, n, def, seed, LevelSearch::IsMoving(sim));
      std::vector<Shot> before;
      PlayerModel model(sim, n, def);
      std::string plan_why;
      const auto plan = model.Plan(shots, seed, plan_why);
      for (size_t i = 0; plan && i < shots.size(); ++i) {
        const ShotJob job = (*plan)[i].target < 0 && (*plan)[i].opens >= 0 ? ShotJob::OpenSwitch : ShotJob::TakeHole;
        shot_windows.push_back(WindowJson(refiner.Measure(before, shots[i], job)));
        before.push_back(shots[i]);
      }
      trials += refiner.Trials();
    } else {
      SearchSettings settings;
      settings.max_trials = o.trials;
      LevelSearch search(sim, n, def, seed, settings);
      const SearchResult r = search.Solve();
      trials += r.trials;
      if (!r.won) {
        all_won = false, why = seed_key + ": " + r.why;
        std::printf("level %d seed %s: NOT WON (%s, %ld trials)\n", n, seed_key.c_str(), r.why.c_str(), r.trials);
        std::fflush(stdout);
        continue;
      }
      for (const FoundShot& f : r.shots) {
        shots.push_back(f.shot);
        shot_windows.push_back(WindowJson(f.window));
      }
    }
    if (std::string bad = CheckRoundings(sim, n, seed, def, shots); !bad.empty()) {
      all_won = false, why = seed_key + ": " + bad;
      continue;
    }
    PlayerModel model(sim, n, def);
    std::string plan_why;
    const auto plan = model.Plan(shots, seed, plan_why);
    if (!plan) {
      all_won = false, why = seed_key + ": " + plan_why;
      continue;
    }
    plans.push_back(*plan);
    exact.push_back(model.Trial(*plan, seed, nullptr));
    windows[seed_key] = shot_windows;
    if (seed) per_seed[*seed] = shots;
    else single = shots;
  }
  entry["windows"] = windows;
  if (!all_won) {
    entry["won"] = false;
    entry["why"] = why;
    return entry;
  }
  if (!o.replay) {
    if (movers) solutions.Set(n, per_seed);
    else solutions.Set(n, single);
  }
  // The model's trials on the win, spread over the seeds.
  std::vector<TrialResult> results;
  for (int t = 0; t < o.model_trials; ++t) {
    const size_t k = static_cast<size_t>(t) % plans.size();
    std::mt19937 rng(static_cast<std::uint32_t>(n * 100003 + t * 7919 + 17));
    PlayerModel model(sim, n, def);
    results.push_back(model.Trial(plans[k], seeds[k], &rng));
  }
  entry["seeds"] = movers ? static_cast<int>(seeds.size()) : 0;
  return ModelReport::LevelEntry(entry, def, plans, exact, results);
}

/// The paths of the stored shots of a level (its first seed), played exactly and with the model's
/// hands in eight directions: what tools/level_trace.py draws.
nlohmann::json TraceLevel(TableSim& sim, const SolutionsFile& solutions, int n) {
  const LevelDefinition def = LevelDefinition::Read(VENDRIX_ASSETS_DIR, n);
  const auto seeds = solutions.Seeds(n);
  const std::optional<std::uint32_t> seed = seeds.empty() ? std::nullopt : std::optional<std::uint32_t>(seeds.front());
  const auto shots = solutions.Shots(n, seed);
  nlohmann::json out = nlohmann::json::array();
  if (!shots) return out;
  std::vector<std::vector<std::pair<float, float>>> paths;
  for (size_t i = 0; i < shots->size(); ++i) {
    nlohmann::json entry = {{"shot", SolutionsFile::ToJson((*shots)[i])}, {"noisy", nlohmann::json::array()}};
    for (int j = -1; j < 8; ++j) {
      sim.Start(n, seed);
      sim.PlayAll(std::vector<Shot>(shots->begin(), shots->begin() + i), (*shots)[i].step - 1);
      paths.clear();
      sim.RecordPaths(&paths);
      Hand hand;
      if (j >= 0) hand = {0.03f, 6.2831853f * (j + 0.5f) / 8};
      const Outcome o = sim.Play((*shots)[i], hand);
      sim.RecordPaths(nullptr);
      nlohmann::json path = nlohmann::json::array();
      if (!paths.empty())
        for (auto [x, z] : paths.front()) path.push_back({std::round(x * 100) / 100, std::round(z * 100) / 100});
      const nlohmann::json result = {{"path", path}, {"holes", o.hit.size()}, {"wrong", sim.Table()->WrongBalls() > 0},
                                     {"switched", o.switched}};
      if (j < 0) entry["exact"] = result;
      else entry["noisy"].push_back(result);
    }
    out.push_back(entry);
  }
  (void)def;
  return out;
}

/// What taking each static element kind off the table does to the level: its stored win lost, or
/// par changed (a win found again without it takes other shots), or nothing.
nlohmann::json RemovalLevel(TableSim& sim, const SolutionsFile& solutions, int n, const Options& o) {
  const LevelDefinition def = LevelDefinition::Read(VENDRIX_ASSETS_DIR, n);
  std::vector<std::optional<std::uint32_t>> seeds;
  for (std::uint32_t s : solutions.Seeds(n)) seeds.push_back(s);
  if (seeds.empty()) seeds.push_back(std::nullopt);
  sim.SetWithout({});
  sim.Start(n, seeds.front());
  const std::vector<std::string> kinds = sim.StaticKinds();
  int par = 0;
  for (auto seed : seeds)
    if (auto shots = solutions.Shots(n, seed)) par = std::max(par, static_cast<int>(shots->size()));
  nlohmann::json out = nlohmann::json::object();
  for (const std::string& kind : kinds) {
    sim.SetWithout({kind});
    std::string how;
    for (auto seed : seeds) {
      const auto shots = solutions.Shots(n, seed);
      PlayerModel model(sim, n, def);
      std::string why;
      if (!shots || !model.Plan(*shots, seed, why)) {
        how = "the stored win is lost" + (seed ? " (seed " + std::to_string(*seed) + ")" : std::string());
        break;
      }
    }
    if (how.empty()) {
      int new_par = 0;
      for (auto seed : seeds) {
        SearchSettings settings;
        settings.max_trials = std::min(o.trials, 20000L);
        LevelSearch search(sim, n, def, seed, settings);
        const SearchResult r = search.Solve();
        if (!r.won) {
          how = "no win found without it";
          break;
        }
        new_par = std::max(new_par, static_cast<int>(r.shots.size()));
      }
      if (how.empty()) how = new_par != par ? "par " + std::to_string(par) + " becomes " + std::to_string(new_par) : "";
    }
    out[kind] = {{"changed", !how.empty()}, {"how", how.empty() ? "the stored win holds, same par" : how}};
    std::printf("level %d without %s: %s\n", n, kind.c_str(), out[kind]["how"].get<std::string>().c_str());
    std::fflush(stdout);
  }
  sim.SetWithout({});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--levels") o.levels = next();
    else if (a == "--seeds") o.seeds = std::max(1, std::atoi(next().c_str()));
    else if (a == "--trials") o.trials = std::max(1L, std::atol(next().c_str()));
    else if (a == "--model-trials") o.model_trials = std::max(1, std::atoi(next().c_str()));
    else if (a == "--solutions") o.solutions = next();
    else if (a == "--report") o.report = next();
    else if (a == "--replay") o.replay = true;
    else if (a == "--removal") o.removal = true;
    else if (a == "--refine") o.refine = true;
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--part") o.part = true;
    else if (a == "--trace") o.trace = next();
    else if (a == "--try") o.try_shots = next();
    else {
      std::fprintf(stderr,
                   "usage: vendrix_level_solver [--levels 1-80] [--seeds 10] [--trials 60000] [--solutions FILE] "
                   "[--report FILE] [--model-trials 40] [--replay] [--jobs N]\n");
      return 2;
    }
  }
  const std::vector<int> levels = LevelList::Parse(o.levels);
  nlohmann::json report = {{"levels", nlohmann::json::object()}, {"trials_run", 0}, {"cpu_seconds", 0.0},
                           {"shots_simulated", 0}, {"trials_per_level", o.model_trials}, {"spread", 0.03},
                           {"timing_steps", 5}};
  SolutionsFile solutions;
  std::string error;
  if (!solutions.Load(o.solutions, error)) {
    std::fprintf(stderr, "vendrix_level_solver: %s\n", error.c_str());
    return 2;
  }
  if (!o.trace.empty()) {
    vx::Log::SetQuietInfo(true);
    if (!o.try_shots.empty()) {
      std::vector<Shot> shots;
      for (const nlohmann::json& j : nlohmann::json::parse(o.try_shots))
        if (auto s = SolutionsFile::FromJson(j)) shots.push_back(*s);
      for (int n : levels) solutions.Set(n, shots);
    }
    TableSim sim;
    nlohmann::json traces = nlohmann::json::object();
    for (int n : levels) traces[std::to_string(n)] = TraceLevel(sim, solutions, n);
    std::ofstream(o.trace) << traces.dump() << "\n";
    return 0;
  }
  if (o.jobs > 1 && levels.size() > 1) {
    // Children over interleaved shares of the levels, each with its own copy of the solutions.
    const fs::path dir = fs::temp_directory_path() / ("vendrix-solver-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::tuple<int, fs::path, fs::path>> children;
    for (int j = 0; j < o.jobs && j < static_cast<int>(levels.size()); ++j) {
      const std::string share = LevelShares::Share(levels, j, o.jobs);
      const fs::path part = dir / ("part" + std::to_string(j) + ".json"), copy = dir / ("solutions" + std::to_string(j) + ".json");
      fs::copy_file(o.solutions, copy, fs::copy_options::overwrite_existing);
      std::vector<std::string> args{argv[0], "--part", "--levels", share, "--seeds", std::to_string(o.seeds), "--trials",
                                    std::to_string(o.trials), "--model-trials", std::to_string(o.model_trials),
                                    "--solutions", copy.string(), "--report", part.string()};
      if (o.replay) args.push_back("--replay");
      if (o.removal) args.push_back("--removal");
      if (o.refine) args.push_back("--refine");
      children.push_back({LevelShares::SpawnSelf(args), part, copy});
    }
    for (auto& [pid, part, copy] : children) {
      nlohmann::json child = LevelShares::AwaitReport(pid, part);
      if (child.is_discarded()) {
        std::fprintf(stderr, "vendrix_level_solver: a share of the levels gave no report\n");
        continue;
      }
      SolutionsFile theirs;
      std::string e;
      theirs.Load(copy, e);
      for (auto& [k, v] : child["levels"].items()) {
        report["levels"][k] = v;
        const int n = std::atoi(k.c_str());
        if (!o.replay && !o.removal && v.value("won", false)) {
          const auto seeds = theirs.Seeds(n);
          if (seeds.empty()) {
            if (auto shots = theirs.Shots(n, std::nullopt)) solutions.Set(n, *shots);
          } else {
            std::map<std::uint32_t, std::vector<Shot>> per_seed;
            for (std::uint32_t s : seeds)
              if (auto shots = theirs.Shots(n, s)) per_seed[s] = *shots;
            solutions.Set(n, per_seed);
          }
        }
      }
      for (const char* key : {"trials_run", "shots_simulated"})
        report[key] = report[key].get<long>() + child.value(key, 0L);
      report["cpu_seconds"] = report["cpu_seconds"].get<double>() + child.value("cpu_seconds", 0.0);
    }
    fs::remove_all(dir);
  } else {
    vx::Log::SetQuietInfo(true);
    TableSim sim;
    long trials = 0;
    const std::clock_t started = std::clock();
    for (int n : levels) {
      if (o.removal) {
        report["levels"][std::to_string(n)] = {{"removal", RemovalLevel(sim, solutions, n, o)}, {"won", true}};
        continue;
      }
      nlohmann::json entry = SolveLevel(sim, solutions, n, o, trials);
      if (entry.value("won", false))
        std::printf("level %d %s %ds: won, par %d, %d stars, human win rate %.0f%%\n", n, entry["mode"].get<std::string>().c_str(),
                    entry["time"].get<int>(), entry["par"].get<int>(), entry["stars_at_par"].get<int>(),
                    100 * entry["win_rate"].get<double>());
      else
        std::printf("level %d: NOT WON (%s)\n", n, entry.value("why", std::string()).c_str());
      std::fflush(stdout);
      report["levels"][std::to_string(n)] = entry;
      // Each level won goes into the file at once: a long run keeps what it found.
      if (!o.replay && entry.value("won", false) && !solutions.Save(o.solutions))
        std::fprintf(stderr, "vendrix_level_solver: cannot write %s\n", o.solutions.c_str());
    }
    report["trials_run"] = trials;
    report["shots_simulated"] = sim.ShotsSimulated();
    report["cpu_seconds"] = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  }
  if (o.removal) {
    int pairs = 0, changed = 0;
    for (auto& [k, v] : report["levels"].items())
      for (auto& [kind, r] : v["removal"].items()) ++pairs, changed += r["changed"].get<bool>() ? 1 : 0;
    report["removal_pairs"] = pairs;
    report["removal_changed"] = changed;
    if (!o.report.empty()) std::ofstream(o.report) << report.dump(1) << "\n";
    if (!o.part) std::printf("%d of %d (table, kind) pairs change when the kind is taken off\n", changed, pairs);
    return 0;
  }
  if (!o.part && !o.replay && !solutions.Save(o.solutions))
    std::fprintf(stderr, "vendrix_level_solver: cannot write %s\n", o.solutions.c_str());
  for (auto& [k, v] : report["levels"].items())
    if (!v.contains("win_rate")) v["win_rate"] = 0.0, v["time_matters"] = false;
  ModelReport::Summarise(report);
  const double cpu = report["cpu_seconds"].get<double>();
  report["shots_per_second_per_core"] = cpu > 0 ? report["shots_simulated"].get<long>() / cpu : 0.0;
  if (!o.report.empty()) {
    const std::string tmp = o.report + ".tmp";
    std::ofstream(tmp) << report.dump(1) << "\n";
    fs::rename(tmp, o.report);
  }
  if (o.part) return 0;
  std::printf("%s", ModelReport::EpisodeTable(report).c_str());
  std::printf("%ld table plays, %ld shots in %.1f s of CPU: %.0f shots per second on one core\n",
              report["trials_run"].get<long>(), report["shots_simulated"].get<long>(), cpu,
              report["shots_per_second_per_core"].get<double>());
  int failures = 0;
  for (auto& [k, v] : report["levels"].items()) failures += v.value("won", false) ? 0 : 1;
  return failures ? 1 : 0;
}
