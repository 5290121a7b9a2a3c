#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "online/world_podium.h"

namespace vx {

/// The result tree: worlds, their episodes, their levels, each level a sorted list of results.
class Podium {
 public:
  /// Drops every world.
  void Clear() { worlds_.clear(); }
  /// The friend's record in the triple's list, or null.
  LevelScore* FindScore(std::string_view id, int32_t world, int32_t episode, int32_t level);
  /// Creates the missing nodes for the record's triple, then adds it (an existing record of the
  /// same friend takes the new Score, Stars, Tries, Hits); the list is re-sorted.
  void AddScore(const LevelScore& score);
  /// The triple's list itself (not a copy), or an empty list when a node is missing.
  const std::vector<LevelScore>& FindAll(int32_t world, int32_t episode, int32_t level);

 private:
  std::map<int32_t, WorldPodium> worlds_;
};

}  // namespace vx
