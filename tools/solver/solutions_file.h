#pragma once
// The stored wins (tests/play/level_solutions.json): one level a line, its shots in the order they
// are played; a level with movers has one list per seed of their start points; "unsolved" lists
// levels without a stored win yet. Saved atomically.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/table_sim.h"

namespace vx::solver {

class SolutionsFile {
 public:
  /// Reads the file; false (and the reason in `error`) when it cannot be read or is not an object.
  /// A missing file is an empty one.
  bool Load(const std::filesystem::path& path, std::string& error);
  /// The stored shots of a level (of the seed, on a level stored per seed); nullopt when none or
  /// malformed.
  std::optional<std::vector<Shot>> Shots(int level, std::optional<std::uint32_t> seed) const;
  /// The seeds a level's shots are stored for (empty: one list for every start).
  std::vector<std::uint32_t> Seeds(int level) const;
  bool Has(int level) const { return doc_.contains(std::to_string(level)); }
  /// Replaces a level's shots (one list, or one per seed) and takes it off "unsolved".
  void Set(int level, const std::vector<Shot>& shots);
  void Set(int level, const std::map<std::uint32_t, std::vector<Shot>>& per_seed);
  /// Writes the file (one level a line, in level order) through a temporary file and a rename.
  bool Save(const std::filesystem::path& path) const;

  static nlohmann::json ToJson(const Shot& shot);
  static std::optional<Shot> FromJson(const nlohmann::json& shot);

 private:
  void Solved(int level);
  nlohmann::json doc_ = nlohmann::json::object();
};

}  // namespace vx::solver
