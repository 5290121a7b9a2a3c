/*
 * Gives a result's friend id and its log text, which ends in a dash when there is no friend.
 */
#include "online/level_score.h"

#include "online/fb_friend.h"

namespace vx {

std::string LevelScore::friendId() const { return Friend ? Friend->Id() : std::string(); }

std::string LevelScore::ToString() const {
  std::string text = "LevelScore: ";
  for (int32_t v : {World, Episode, Level, Score, Stars, Tries, Hits}) text += std::to_string(v) + "-";
  return text + friendId();
}

}  // namespace vx
