#pragma once
// Level numbers as the tools take them on the command line: "1-80", "6-20,31,40".
#include <string>
#include <vector>

namespace vx::solver {

struct LevelList {
  static constexpr int kLevels = 80;
  /// The levels named, in the order given, limited to 1..kLevels.
  static std::vector<int> Parse(const std::string& text);
};

}  // namespace vx::solver
