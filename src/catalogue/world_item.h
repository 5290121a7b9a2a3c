#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/menu_item_base.h"

namespace vx {

/// One world: owns its episodes, numbered from 1.
class WorldItem : public MenuItemBase {
 public:
  using EpisodeMap = std::map<int32_t, std::unique_ptr<EpisodeItem>>;

  explicit WorldItem(int32_t number);
  ~WorldItem();

  /// Replaces the episodes with "Episodes" of them, each parsed from its "Episode{n}" child.
  /// A missing element or a missing, non-integer or out-of-range count leaves the world
  /// without episodes (logged); false then.
  bool Parse(const pugi::xml_node& element);

  const EpisodeMap& EpisodeItemList() const { return episodes_; }
  /// The episodes in number order.
  std::vector<EpisodeItem*> Episodes() const;
  int32_t EpisodeCount() const { return static_cast<int32_t>(episodes_.size()); }

  /// Episode n when 1 <= n <= count; otherwise this world's placeholder episode numbered 0,
  /// attached to it but not part of it (handed out afresh, without levels, on every call).
  EpisodeItem& GetEpisode(int32_t n);
  EpisodeItem* GetFirstEpisode() const;
  EpisodeItem* GetLastEpisode() const;
  /// The episode numbered one more, or none after the last.
  EpisodeItem* GetNextEpisode(const EpisodeItem& episode) const;
  /// The episode numbered one less, or none before the first.
  EpisodeItem* GetPreviousEpisode(const EpisodeItem& episode) const;

  /// Episode progress in number order, the world's sums and its status from the summed score.
  void ProcessProgress();
  /// Marks the world Available.
  void SetAsAvailable();

 private:
  friend class WorldsList;
  void Reset();

  EpisodeMap episodes_;
  std::unique_ptr<EpisodeItem> placeholder_;
};

}  // namespace vx
