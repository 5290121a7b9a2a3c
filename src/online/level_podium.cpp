#include "online/level_podium.h"

#include <algorithm>

namespace vx {

LevelScore* LevelPodium::FindScore(std::string_view id) {
  for (LevelScore& s : list_)
    if (s.friendId() == id) return &s;
  return nullptr;
}

void LevelPodium::AddScore(const LevelScore& score) {
  if (LevelScore* found = FindScore(score.friendId())) {
    found->Score = score.Score;
    found->Stars = score.Stars;
    found->Tries = score.Tries;
    found->Hits = score.Hits;
    found->HasBestPlay = score.HasBestPlay;
  } else {
    list_.push_back(score);
  }
  // A podium puts the best first (highest score; equal scores keep the order they arrived in).
  std::stable_sort(list_.begin(), list_.end(), [](const LevelScore& a, const LevelScore& b) { return a.Score > b.Score; });
}

}  // namespace vx
