#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/level_item.h"
#include "catalogue/menu_item_base.h"

namespace vx {

class WorldItem;

/// One episode: owns its levels, numbered from 1.
class EpisodeItem : public MenuItemBase {
 public:
  using LevelMap = std::map<int32_t, std::unique_ptr<LevelItem>>;

  /// An episode numbered `number` within `world` (not owned; may be detached).
  EpisodeItem(int32_t number, WorldItem* world);
  ~EpisodeItem();

  /// Replaces the levels with "Levels" of them. A missing element or a missing, non-integer or
  /// out-of-range count leaves the episode without levels (logged); false then.
  bool Parse(const pugi::xml_node& element);

  WorldItem* worldItem() const { return world_; }
  /// Number of the episode's world (0 when detached).
  int32_t World() const;
  const LevelMap& LevelItemList() const { return levels_; }
  /// The levels in number order.
  std::vector<LevelItem*> Levels() const;
  int32_t LevelCount() const { return static_cast<int32_t>(levels_.size()); }

  /// Level n when 1 <= n <= count; otherwise this episode's placeholder level numbered 0,
  /// attached to it but not part of it (handed out afresh, with no results, on every call).
  LevelItem& GetLevel(int32_t n);
  /// Level 1, or none when the episode has no levels.
  LevelItem* GetFirstLevel() const;
  /// The last level, or none when the episode has no levels.
  LevelItem* GetLastLevel() const;
  /// The level numbered one more, or none after the last.
  LevelItem* GetNextLevel(const LevelItem& level) const;
  /// The level numbered one less, or none before the first.
  LevelItem* GetPreviousLevel(const LevelItem& level) const;

  /// Level statuses, the episode's sums, and its own status from the summed score.
  void ProcessProgress();
  /// Marks the episode Available; with `backward` its world too.
  void SetAsAvailable(bool backward);

 private:
  friend class WorldItem;
  void Reset();

  WorldItem* world_;
  LevelMap levels_;
  std::unique_ptr<LevelItem> placeholder_;
};

}  // namespace vx
