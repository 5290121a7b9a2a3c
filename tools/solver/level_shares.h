#pragma once
// The tools run themselves again in child processes over interleaved shares of the levels (one
// core each), every child writing a report of its own that the parent then gathers.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx::solver {

class LevelShares {
 public:
  /// Share `j` of `n`: every n-th level from the j-th, as a --levels list ("3,7,11").
  static std::string Share(const std::vector<int>& levels, int j, int n);
  /// Starts this program again with `args` (its name first); the child's pid.
  static int SpawnSelf(const std::vector<std::string>& args);
  /// Waits for the child `pid`, then reads its report at `part`: a discarded value when it wrote
  /// none or the report has no "levels".
  static nlohmann::json AwaitReport(int pid, const std::filesystem::path& part);
};

}  // namespace vx::solver
