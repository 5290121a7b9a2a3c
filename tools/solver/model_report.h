#pragma once
// The player model's report: a level's entry from its trials, the episodes' figures, and the
// summary in Markdown (the table the closing notes and the gallery show).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/level_definition.h"
#include "solver/player_model.h"

namespace vx::solver {

struct ModelReport {
  /// The goals per episode: the lowest human win rate any level may have, and the average.
  struct Goal {
    double lowest, average;
  };
  static constexpr Goal kGoals[4] = {{0.80, 0.90}, {0.55, 0.70}, {0.40, 0.55}, {0.25, 0.40}};
  /// The curve the levels are tuned to: in each episode the win rate falls evenly from its first
  /// level to its last (a saw-tooth over the episodes), a little above the goals so that the
  /// measured rates keep to them.
  static double Target(int level);

  /// Fills `entry` (mode, time, seeds already in it) from the plans of the stored wins (one per
  /// seed), their exact plays and the trials: par, stars and score at par, the human win rate,
  /// the time left at the median trial, the stars the trials earned.
  static nlohmann::json LevelEntry(nlohmann::json entry, const LevelDefinition& def,
                                   const std::vector<std::vector<PlannedShot>>& plans,
                                   const std::vector<TrialResult>& exact, const std::vector<TrialResult>& trials);
  /// Adds the episodes' lowest, average and highest win rates, the levels where the time matters
  /// and the speed to a report whose "levels" are filled.
  static void Summarise(nlohmann::json& report);
  /// The per-episode table in Markdown.
  static std::string EpisodeTable(const nlohmann::json& report);
  /// The whole summary (episodes, then one line per level) into a Markdown file.
  static bool WriteMarkdown(const nlohmann::json& report, const std::string& path);
};

}  // namespace vx::solver
