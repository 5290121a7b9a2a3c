/*
 * Routes one world's podium lookups and additions to the episode they name. Lookups leave the map
 * unchanged and give null for an absent episode; adding creates it.
 */
#include "online/world_podium.h"

namespace vx {

LevelScore* WorldPodium::FindScore(std::string_view id, int32_t episode, int32_t level) {
  auto it = episodes_.find(episode);
  return it == episodes_.end() ? nullptr : it->second.FindScore(id, level);
}

void WorldPodium::AddScore(const LevelScore& score) { episodes_[score.Episode].AddScore(score); }

std::vector<LevelScore>* WorldPodium::FindAll(int32_t episode, int32_t level) {
  auto it = episodes_.find(episode);
  return it == episodes_.end() ? nullptr : it->second.FindAll(level);
}

}  // namespace vx
