#pragma once
#include <string_view>
#include <vector>

#include "online/level_score.h"

namespace vx {

/// The results of one triple: at most one per friend id, kept sorted by Score ascending
/// (lowest first; equal scores keep their arrival order).
class LevelPodium {
 public:
  /// The friend's record, or null.
  LevelScore* FindScore(std::string_view id);
  /// Updates the friend's record (Score, Stars, Tries, Hits) or appends the record; re-sorts.
  void AddScore(const LevelScore& score);
  std::vector<LevelScore>& PodiumList() { return list_; }

 private:
  std::vector<LevelScore> list_;
};

}  // namespace vx
