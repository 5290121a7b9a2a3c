/*
 * Keeps one podium per level number in a map. Looking up a missing level gives null and adds no
 * node; adding a score does.
 */
#include "online/episode_podium.h"

namespace vx {

LevelScore* EpisodePodium::FindScore(std::string_view id, int32_t level) {
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : it->second.FindScore(id);
}

void EpisodePodium::AddScore(const LevelScore& score) { levels_[score.Level].AddScore(score); }

std::vector<LevelScore>* EpisodePodium::FindAll(int32_t level) {
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : &it->second.PodiumList();
}

}  // namespace vx
