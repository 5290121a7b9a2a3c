/*
 * Routes each call to the subtree of its world. Only AddScore creates a missing world; the two
 * lookups go through find, so asking about a world without results leaves the tree unchanged.
 */
#include "online/podium.h"

namespace vx {

LevelScore* Podium::FindScore(std::string_view id, int32_t world, int32_t episode, int32_t level) {
  auto it = worlds_.find(world);
  return it == worlds_.end() ? nullptr : it->second.FindScore(id, episode, level);
}

void Podium::AddScore(const LevelScore& score) { worlds_[score.World].AddScore(score); }

const std::vector<LevelScore>& Podium::FindAll(int32_t world, int32_t episode, int32_t level) {
  static const std::vector<LevelScore> kEmpty;
  auto it = worlds_.find(world);
  if (it == worlds_.end()) return kEmpty;
  std::vector<LevelScore>* list = it->second.FindAll(episode, level);
  return list ? *list : kEmpty;
}

}  // namespace vx
