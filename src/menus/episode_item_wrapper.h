#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "menus/menu_entry_wrapper.h"
#include "platform/core/object.h"

namespace vx {

class EpisodeItem;
class LevelItemWrapper;

/// An episode entry of the level menus, made from the episode template: it wraps one catalogue
/// episode and keeps the entries of its levels while they are on screen.
class EpisodeItemWrapper : public MenuEntryWrapper {
 public:
  static constexpr std::string_view kTypeName = "EpisodeItemWrapper";
  using LevelWrapperMap = std::map<int32_t, Ref<LevelItemWrapper>>;

  EpisodeItem* Item() const { return item_; }
  void SetItem(EpisodeItem* item) { item_ = item; }
  /// The level entries by level number within the episode (empty while it is not selected).
  LevelWrapperMap& LevelWrapperList() { return levels_; }
  const LevelWrapperMap& LevelWrapperList() const { return levels_; }

 private:
  EpisodeItem* item_ = nullptr;
  LevelWrapperMap levels_;
};

}  // namespace vx
