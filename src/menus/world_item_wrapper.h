#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "menus/menu_entry_wrapper.h"
#include "platform/core/object.h"

namespace vx {

class WorldItem;
class EpisodeItemWrapper;

/// A world entry of the level menus, made from the world template: it wraps one catalogue world
/// and keeps the entries of that world's episodes while they are on screen.
class WorldItemWrapper : public MenuEntryWrapper {
 public:
  static constexpr std::string_view kTypeName = "WorldItemWrapper";
  using EpisodeWrapperMap = std::map<int32_t, Ref<EpisodeItemWrapper>>;

  WorldItem* Item() const { return item_; }
  void SetItem(WorldItem* item) { item_ = item; }
  /// The episode entries by episode number (empty while the world is not selected).
  EpisodeWrapperMap& EpisodeWrapperList() { return episodes_; }
  const EpisodeWrapperMap& EpisodeWrapperList() const { return episodes_; }

 private:
  WorldItem* item_ = nullptr;
  EpisodeWrapperMap episodes_;
};

}  // namespace vx
