#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "online/level_podium.h"

namespace vx {

/// The podiums of one episode, by level number (0: the episode's totals).
class EpisodePodium {
 public:
  LevelScore* FindScore(std::string_view id, int32_t level);
  /// Creates the level's node when missing, then adds the record to it.
  void AddScore(const LevelScore& score);
  /// The level's list itself, or null when the node is missing.
  std::vector<LevelScore>* FindAll(int32_t level);

 private:
  std::map<int32_t, LevelPodium> levels_;
};

}  // namespace vx
