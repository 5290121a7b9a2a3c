#pragma once
#include <cstdint>
#include <string_view>

namespace vx {

/// Availability of a catalogue node.
enum class ItemStatus : int32_t {
  Available = 0,  ///< may be played, or is the next to be played
  Locked = 1,     ///< may not be played
  Played = 2,     ///< has a result
};

/// "Available", "Locked" or "Played".
std::string_view ToString(ItemStatus status);

}  // namespace vx
