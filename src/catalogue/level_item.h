#pragma once
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "catalogue/menu_item_base.h"

namespace vx {

class EpisodeItem;

/// One level of the catalogue. Its key, unique number and title follow from its position.
class LevelItem : public MenuItemBase {
 public:
  /// A level numbered `number` within `episode` (not owned; may be detached from any catalogue).
  LevelItem(int32_t number, EpisodeItem* episode);

  /// Running number across the game, 80 levels per world: the first level is 1.
  int32_t SeqNumber() const;
  /// "LevelItem: " followed by the unique key.
  std::string ToString() const;
  bool isEqualTo(const LevelItem& other) const { return uniqueNum == other.uniqueNum; }
  bool isGreaterThan(const LevelItem& other) const { return uniqueNum > other.uniqueNum; }
  bool isLessThan(const LevelItem& other) const { return uniqueNum < other.uniqueNum; }

  EpisodeItem* episodeItem() const { return episode_; }
  /// Number of the level's world (0 when detached).
  int32_t World() const;
  /// Number of the level's episode (0 when detached).
  int32_t Episode() const;

  /// Sets the four results.
  void SetScore(int32_t score, int32_t stars, int32_t tries, int32_t hits);
  /// Reads "Stars", "Score", "Tries", "Hits" in that order from a score-file element; the first
  /// missing or non-integer attribute ends the reading, keeping the values read before it.
  /// True when all four were read.
  bool ParseScore(const pugi::xml_node& element);

  /// Status from the result: Played when the score is above 0, else Locked.
  void ProcessProgress();
  /// Marks the level Available; with `backward` the path to it (episode, world) as well.
  void SetAsAvailable(bool backward);

 private:
  friend class EpisodeItem;
  void Reset();

  EpisodeItem* episode_;
};

}  // namespace vx
