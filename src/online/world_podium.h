#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "online/episode_podium.h"

namespace vx {

/// The podiums of one world, by episode number (0: the world's totals).
class WorldPodium {
 public:
  LevelScore* FindScore(std::string_view id, int32_t episode, int32_t level);
  /// Creates the missing episode and level nodes, then adds the record.
  void AddScore(const LevelScore& score);
  /// The triple's list itself, or null when a node is missing.
  std::vector<LevelScore>* FindAll(int32_t episode, int32_t level);

 private:
  std::map<int32_t, EpisodePodium> episodes_;
};

}  // namespace vx
