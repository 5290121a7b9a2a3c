/*
 * Keeps the friends' results, the triples already loaded and the highest levels, and passes a
 * triple's results to the podium panel. Incoming ids are first resolved against the shared friends
 * map, and the records then point at its entries.
 */
#include "online/podium_manager.h"

#include <algorithm>

#include "online/podium_view.h"

namespace vx {

// Results and highest levels point into the friends map, so they must not outlive the entries they
// refer to.
void PodiumManager::Clear() {
  podium_.Clear();
  loaded_scores_.clear();
  highest_level_list_.clear();
}

const FBFriend* PodiumManager::FindFriend(std::string_view id) const {
  auto it = friends_->find(id);
  return it == friends_->end() ? nullptr : &it->second;
}

// Tells a triple loaded with no results from one that was never loaded, which the result tree
// alone cannot.
bool PodiumManager::IsLoaded(int32_t world, int32_t episode, int32_t level) const {
  return std::any_of(loaded_scores_.begin(), loaded_scores_.end(), [&](const LevelScore& s) {
    return s.World == world && s.Episode == episode && s.Level == level;
  });
}

// The entry serves only as a key: it has no friend and no score, and a triple is stored once.
void PodiumManager::setLoaded(int32_t world, int32_t episode, int32_t level) {
  if (IsLoaded(world, episode, level)) return;
  LevelScore key;
  key.World = world;
  key.Episode = episode;
  key.Level = level;
  loaded_scores_.push_back(key);
}

void PodiumManager::addFriendScore(std::string_view id, int32_t world, int32_t episode, int32_t level, int32_t score,
                                   int32_t stars, int32_t tries, int32_t hits, bool best_play) {
  const FBFriend* who = FindFriend(id);
  if (who == nullptr) return;
  LevelScore record;
  // Totals never carry a play, whatever the caller passes.
  record.HasBestPlay = best_play && level != 0;
  record.World = world;
  record.Episode = episode;
  record.Level = level;
  record.Score = score;
  record.Stars = stars;
  record.Tries = tries;
  record.Hits = hits;
  // Must be set before AddScore, which recognises an existing record by the friend's id.
  record.Friend = who;
  podium_.AddScore(record);
}

void PodiumManager::addFriendHighestLevel(std::string_view id, int32_t world, int32_t episode, int32_t level) {
  const FBFriend* who = FindFriend(id);
  if (who == nullptr) return;
  auto it = std::find_if(highest_level_list_.begin(), highest_level_list_.end(),
                         [&](const LevelScore& s) { return s.friendId() == id; });
  if (it == highest_level_list_.end()) {
    highest_level_list_.emplace_back();
    // Taken anew because emplace_back may move the list and invalidate the iterator.
    it = std::prev(highest_level_list_.end());
    it->Friend = who;
  }
  it->World = world;
  it->Episode = episode;
  it->Level = level;
}

LevelScore PodiumManager::getFriendHighestLevel(std::string_view id) const {
  for (const LevelScore& s : highest_level_list_)
    if (s.friendId() == id) return s;
  return LevelScore{};
}

// This filter and the next two widen step by step: a friend at world 2, episode 3, level 5 is
// found by (2, 3, 5), by (2, 3) and by 2.
std::vector<LevelScore> PodiumManager::LevelHighestLevels(int32_t world, int32_t episode, int32_t level) const {
  std::vector<LevelScore> out;
  for (const LevelScore& s : highest_level_list_)
    if (s.World == world && s.Episode == episode && s.Level == level) out.push_back(s);
  return out;
}

std::vector<LevelScore> PodiumManager::EpisodeHighestLevels(int32_t world, int32_t episode) const {
  std::vector<LevelScore> out;
  for (const LevelScore& s : highest_level_list_)
    if (s.World == world && s.Episode == episode) out.push_back(s);
  return out;
}

std::vector<LevelScore> PodiumManager::WorldHighestLevels(int32_t world) const {
  std::vector<LevelScore> out;
  for (const LevelScore& s : highest_level_list_)
    if (s.World == world) out.push_back(s);
  return out;
}

// Copies the lines in their stored order, highest score first, which the panel's ranking relies
// on.
void PodiumManager::FillPodiumPanel(int32_t world, int32_t episode, int32_t level) {
  PodiumView* view = PodiumView::Get();
  if (view == nullptr) return;
  std::vector<LevelScore> lines;
  for (const LevelScore& s : podium_.FindAll(world, episode, level))
    if (s.Friend != nullptr) lines.push_back(s);
  view->FillPodiumPanel(lines);
}

void PodiumManager::OnHidePodiumPanel() {
  if (PodiumView* view = PodiumView::Get()) view->ClearPodiumPanel();
}

}  // namespace vx
