/*
 * Expands a comma-separated list of numbers and ranges into single level numbers, keeping repeats.
 */
#include "solver/level_list.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace vx::solver {

std::vector<int> LevelList::Parse(const std::string& text) {
  std::vector<int> out;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    if (item.empty()) continue;
    const size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    // "78-90" gives 78, 79 and 80; a backward range such as "9-6" gives nothing.
    for (int n = std::max(1, first); n <= std::min(kLevels, last); ++n) out.push_back(n);
  }
  return out;
}

}  // namespace vx::solver
