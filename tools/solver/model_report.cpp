/*
 * Turns raw trial results into the JSON and Markdown reports on how hard the levels are.
 * LevelEntry reduces one level's runs to rates and a median, Summarise then averages the entries
 * by episode inside the same report, and WriteMarkdown prints both, using EpisodeTable for the
 * episode rows. The JSON object carries the results between these steps, so key names must match
 * across them, and Summarise has to run before the tables are written.
 */
#include "solver/model_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vx::solver {

namespace {
std::string Percent(double v) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", 100 * v);
  return text;
}
std::string Fixed1(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}
}  // namespace

// Runs in a straight line from an episode's first level to its last. k goes from 0 to 19, hence
// the division by 19: level 1 gives 0.98, level 20 gives 0.85 and level 21 starts again at 0.86.
double ModelReport::Target(int level) {
  static constexpr double kFirst[4] = {0.98, 0.86, 0.72, 0.58}, kLast[4] = {0.85, 0.61, 0.47, 0.31};
  const int e = std::clamp((level - 1) / 20, 0, 3), k = (level - 1) % 20;
  return kFirst[e] + (kLast[e] - kFirst[e]) * k / 19.0;
}

// Adds to its own copy of the entry. The mode and time that WriteMarkdown reads are not set here,
// so the caller's entry has to bring them.
nlohmann::json ModelReport::LevelEntry(nlohmann::json entry, const LevelDefinition& def,
                                       const std::vector<std::vector<PlannedShot>>& plans,
                                       const std::vector<TrialResult>& exact, const std::vector<TrialResult>& trials) {
  // Par is the longest plan; the other values keep the worst of the exact runs, so they start high
  // and are lowered run by run.
  int par = 0, stars = 3, score = 1 << 30;
  float exact_left = 1e9f;
  bool exact_won = !exact.empty();
  for (size_t i = 0; i < plans.size(); ++i) par = std::max(par, static_cast<int>(plans[i].size()));
  for (const TrialResult& e : exact) {
    exact_won = exact_won && e.cleared;
    stars = std::min(stars, e.stars);
    score = std::min(score, e.score);
    exact_left = std::min(exact_left, e.seconds_left);
  }
  entry["won"] = exact_won;
  entry["par"] = par;
  // Without exact runs the starting values would leak into the report, so 0 is written instead.
  entry["stars_at_par"] = exact.empty() ? 0 : stars;
  entry["score_at_par"] = exact.empty() ? 0 : score;
  entry["seconds_left_exact"] = def.IsTimed() && !exact.empty() ? exact_left : 0.0f;
  // At least 1, so a level without trials gets rates of 0; a double, so the integer counts below
  // divide as fractions.
  const double n = std::max<size_t>(1, trials.size());
  int cleared = 0, won = 0, tries = 0, wrong = 0, late = 0;
  int star_counts[4] = {0, 0, 0, 0};
  std::vector<float> left;
  for (const TrialResult& t : trials) {
    cleared += t.cleared;
    won += t.won;
    wrong += t.wrong_ball;
    late += !t.cleared && t.clock;
    tries += t.tries;
    ++star_counts[std::clamp(t.stars, 0, 3)];
    // A trial that did not clear goes in as -1 and sorts below those with time left, so a negative
    // median means the median trial was lost. Of -1, -1, 5 and 9 the lower median is index 1,
    // again -1.
    left.push_back(t.cleared ? t.seconds_left : -1.0f);
  }
  std::sort(left.begin(), left.end());
  const float median = left.empty() ? -1.0f : left[(left.size() - 1) / 2];  // the lower median
  entry["trials"] = trials.size();
  entry["win_rate"] = cleared / n;
  entry["game_win_rate"] = won / n;
  entry["mean_tries"] = tries / n;
  // Why the others were lost: a wrong ball, the clock, or no ball of a colour left.
  entry["lost_wrong_ball"] = wrong / n;
  entry["lost_clock"] = late / n;
  // The remainder after the other outcomes. It relies on a trial counting under one outcome only,
  // since the subtraction is unsigned.
  entry["lost_balls"] = (trials.size() - cleared - wrong - late) / n;
  entry["stars"] = {star_counts[0] / n, star_counts[1] / n, star_counts[2] / n, star_counts[3] / n};
  entry["median_won"] = median >= 0;
  entry["median_seconds_left"] = def.IsTimed() ? median : 0.0f;
  // With a 60 s limit, a median below 20 s counts; a lost median does not.
  entry["time_matters"] = def.IsTimed() && median >= 0 && median < def.time / 3.0f;
  return entry;
}

void ModelReport::Summarise(nlohmann::json& report) {
  nlohmann::json episodes = nlohmann::json::array();
  int time_matters = 0;
  for (int e = 1; e <= 4; ++e) {
    double low = 1, high = 0, sum = 0, three = 0, two_plus = 0;
    int count = 0;
    for (int n = (e - 1) * 20 + 1; n <= e * 20; ++n) {
      const std::string key = std::to_string(n);
      // Levels without a win rate in the report are left out of the averages, not counted as 0.
      if (!report["levels"].contains(key) || !report["levels"][key].contains("win_rate")) continue;
      const nlohmann::json& l = report["levels"][key];
      const double w = l["win_rate"].get<double>();
      low = std::min(low, w), high = std::max(high, w), sum += w, ++count;
      // A level not won has no trials: it counts at 0 % with no stars.
      if (l.contains("stars") && l["stars"].is_array() && l["stars"].size() == 4) {
        three += l["stars"][3].get<double>();
        two_plus += l["stars"][2].get<double>() + l["stars"][3].get<double>();
      }
      time_matters += l.value("time_matters", false) ? 1 : 0;
    }
    const Goal g = kGoals[e - 1];
    // An episode without levels shows zeros and misses its goal; otherwise both the lowest and the
    // average rate must reach it.
    episodes.push_back({{"episode", e}, {"levels", count}, {"lowest", count ? low : 0.0}, {"average", count ? sum / count : 0.0},
                        {"highest", count ? high : 0.0}, {"goal_lowest", g.lowest}, {"goal_average", g.average},
                        {"meets_goal", count > 0 && low >= g.lowest && sum / count >= g.average},
                        {"three_stars", count ? three / count : 0.0}, {"two_stars_or_more", count ? two_plus / count : 0.0}});
  }
  report["episodes"] = episodes;
  report["time_matters_levels"] = time_matters;
  const double cpu = report.value("cpu_seconds", 0.0);
  report["trials_per_second_per_core"] = cpu > 0 ? report.value("trials_run", 0L) / cpu : 0.0;
}

std::string ModelReport::EpisodeTable(const nlohmann::json& report) {
  std::string out =
      "| Episode | Levels | Lowest | Average | Highest | Goal (lowest / average) | Trials with 3 stars | With 2 or 3 |\n"
      "|---|---|---|---|---|---|---|---|\n";
  // Reads what Summarise stored; a const object cannot add a missing key, so "episodes" has to
  // exist.
  for (const nlohmann::json& e : report["episodes"])
    out += "| " + std::to_string(e["episode"].get<int>()) + " | " + std::to_string(e["levels"].get<int>()) + " | " +
           Percent(e["lowest"]) + " | " + Percent(e["average"]) + " | " + Percent(e["highest"]) + " | " +
           Percent(e["goal_lowest"]) + " / " + Percent(e["goal_average"]) + (e["meets_goal"].get<bool>() ? " met" : " not met") +
           " | " + Percent(e.value("three_stars", 0.0)) + " | " + Percent(e.value("two_stars_or_more", 0.0)) + " |\n";
  return out;
}

bool ModelReport::WriteMarkdown(const nlohmann::json& report, const std::string& path) {
  std::string md = "# The levels measured with the player model\n\n";
  // Steps are turned into seconds at 0.02 s each, so 5 steps print as 0.1.
  md += "Written by `vendrix_player_model` (" + std::to_string(report.value("trials_per_level", 0)) +
        " trials a level; release point off by " + Percent(report.value("spread", 0.0)) +
        " of the swipe, release up to " + Fixed1(report.value("timing_steps", 0) * 0.02) +
        " s early or late, a missed shot tried again while balls of its colour are left). "
        "Human win rate: the share of trials that clear the table before the clock. "
        "Time left: at the median trial (timed levels; \"lost\" when the median trial does not clear the table).\n\n";
  md += "## Episodes\n\n" + EpisodeTable(report) + "\n";
  md += "Timed levels where the time matters (the median trial clears the table with under a third of the time "
        "left): " + std::to_string(report.value("time_matters_levels", 0)) + ".\n\n";
  md += "## Levels\n\n| Level | Mode | Time | Won | Par | Stars at par | Human win rate | Time left | Stars of the trials (3 / 2 / 1) |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
  for (int n = 1; n <= 80; ++n) {
    const std::string key = std::to_string(n);
    if (!report["levels"].contains(key)) continue;
    const nlohmann::json& l = report["levels"][key];
    // A level with an error or without star shares gets a short row with the reason, an error
    // taking precedence over "why".
    if (l.contains("error") || !l.contains("stars")) {
      const std::string why = l.contains("error") ? l["error"].get<std::string>() : l.value("why", std::string("not won"));
      md += "| " + key + " | " + l.value("mode", "") + " | | no: " + why + " | | | | | |\n";
      continue;
    }
    const int time = l["time"].get<int>();
    std::string left = "-";
    if (time > 0) left = l["median_won"].get<bool>() ? Fixed1(l["median_seconds_left"].get<double>()) + " s of " + std::to_string(time) : "lost";
    const auto& s = l["stars"];
    md += "| " + key + " | " + l["mode"].get<std::string>() + " | " + (time > 0 ? std::to_string(time) + " s" : "-") + " | " +
          (l["won"].get<bool>() ? "yes" : "no") + " | " + std::to_string(l["par"].get<int>()) + " | " +
          std::to_string(l["stars_at_par"].get<int>()) + " | " + Percent(l["win_rate"]) + " | " + left + " | " +
          Percent(s[3]) + " / " + Percent(s[2]) + " / " + Percent(s[1]) + " |\n";
  }
  if (report.contains("removal")) {
    const nlohmann::json& r = report["removal"];
    // With no pairs the share prints as 0% instead of dividing by zero.
    md += "\n## Taking a static kind off a table\n\nEach (table, kind) pair with an arrow, slower, spin pad or black hole "
          "on the table, the kind taken off (`vendrix_level_solver --removal`): it changes the level when the stored win is "
          "lost or a win found again without it takes another number of shots. Changed: " +
          std::to_string(r.value("changed", 0)) + " of " + std::to_string(r.value("pairs", 0)) + " pairs (" +
          Percent(r.value("pairs", 0) ? static_cast<double>(r.value("changed", 0)) / r.value("pairs", 1) : 0.0) + ").\n\n"
          "| Kind | Pairs | Changed |\n|---|---|---|\n";
    for (const auto& [kind, k] : r["kinds"].items())
      md += "| " + kind + " | " + std::to_string(k.value("pairs", 0)) + " | " + std::to_string(k.value("changed", 0)) + " |\n";
    md += "\nThe pairs that do not change: " + r.value("unchanged", std::string("none")) + ".\n";
  }
  md += "\nSpeed: " + Fixed1(report.value("trials_per_second_per_core", 0.0)) + " trials per second of CPU time on one core.\n";
  // The text goes to a file beside the target that is then renamed over it, so a write that fails
  // here leaves the earlier report in place.
  const std::string tmp = path + ".tmp";
  {
    // Leaving this block closes the stream, which flushes its buffer before the rename.
    std::ofstream out(tmp, std::ios::trunc);
    if (!(out << md)) return false;
  }
  std::error_code ec;
  // The error_code form reports a failure through the return value instead of throwing.
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace vx::solver
