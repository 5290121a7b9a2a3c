/*
 * Turns a status into its display word; a value outside the enum gives "Unknown".
 */
#include "catalogue/item_status.h"

namespace vx {

std::string_view ToString(ItemStatus status) {
  switch (status) {
    case ItemStatus::Available: return "Available";
    case ItemStatus::Locked: return "Locked";
    case ItemStatus::Played: return "Played";
  }
  return "Unknown";
}

}  // namespace vx
