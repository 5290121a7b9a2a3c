#pragma once
// The friends' podium cache: results from the game server's score answers in a tree, the triples
// already fully loaded, and each friend's highest level.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "online/fb_friend.h"
#include "online/level_score.h"
#include "online/podium.h"

namespace vx {

/// The signed-in player and the friends, by id (the user manager's map, shared with the cache).
using FriendsMap = std::map<std::string, FBFriend, std::less<>>;

/// Podium cache owned by the user manager. Only ids in the friends map are accepted.
class PodiumManager {
 public:
  /// `friends` is the user manager's map; it outlives the cache.
  explicit PodiumManager(const FriendsMap& friends) : friends_(&friends) {}

  /// Empties the tree, the loaded triples and the highest levels (every sign-in and sign-out).
  void Clear();
  bool IsLoaded(int32_t world, int32_t episode, int32_t level) const;
  /// Marks the triple's friends' results as completely loaded.
  void setLoaded(int32_t world, int32_t episode, int32_t level);

  /// Updates (or creates) the friend's record of the triple; ids not in the friends map are ignored.
  void addFriendScore(std::string_view id, int32_t world, int32_t episode, int32_t level, int32_t score,
                      int32_t stars, int32_t tries, int32_t hits, bool best_play = false);
  /// Overwrites (or appends) the friend's highest level; the last value received wins.
  void addFriendHighestLevel(std::string_view id, int32_t world, int32_t episode, int32_t level);
  /// The friend's highest level, or a record of zeros without a friend (not stored).
  LevelScore getFriendHighestLevel(std::string_view id) const;

  /// Highest levels exactly at the level, in list order (a level button's pictures).
  std::vector<LevelScore> LevelHighestLevels(int32_t world, int32_t episode, int32_t level) const;
  /// Highest levels anywhere in the episode (an episode button's pictures).
  std::vector<LevelScore> EpisodeHighestLevels(int32_t world, int32_t episode) const;
  /// Highest levels anywhere in the world (a world button's pictures).
  std::vector<LevelScore> WorldHighestLevels(int32_t world) const;

  /// Lists the triple's records that have a friend in the podium panel (nothing without a view).
  void FillPodiumPanel(int32_t world, int32_t episode, int32_t level);
  /// Empties the podium panel's list (nothing without a view).
  void OnHidePodiumPanel();

  Podium& podium() { return podium_; }
  const std::vector<LevelScore>& loadedScores() const { return loaded_scores_; }
  const std::vector<LevelScore>& HighestLevelList() const { return highest_level_list_; }

 private:
  const FBFriend* FindFriend(std::string_view id) const;

  const FriendsMap* friends_;
  Podium podium_;
  std::vector<LevelScore> loaded_scores_;
  std::vector<LevelScore> highest_level_list_;
};

}  // namespace vx
