#pragma once
#include <memory>
#include <vector>

namespace vx {

class Texture;

/// One friend's result as the level-menu entries show it: a small picture. The friends' podium
/// code turns its scores into these, in its own order.
struct FriendScoreView {
  /// False for a score without a friend: its slot stays hidden but is used up.
  bool hasFriend = false;
  /// The friend's loaded picture; null shows the default player picture "Sprites/UI/User".
  std::shared_ptr<Texture> picture;
};

using FriendScoreList = std::vector<FriendScoreView>;

}  // namespace vx
