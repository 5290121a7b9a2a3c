#pragma once
#include <optional>
#include <string_view>

#include "platform/core/component.h"

namespace vx {

class GameObject;
class ScrollRect;

/// The centring component of a scroll view (on the object with the ScrollRect): scrolls so that
/// an entry's centre comes to the centre of the visible area, as far as the scroll range allows.
class ScrollCenterOnItem : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScrollCenterOnItem";

  /// Scrolls the view of this object onto the entry (an object inside its content). False when
  /// there is no scroll view, the entry is not laid out, or nothing needs scrolling.
  bool CenterOn(GameObject& entry);

  /// The normalised position that brings a point at `offset` pixels from the content's lower
  /// (left) edge to the middle of a view `view` pixels long; nullopt when the content fits.
  static std::optional<float> CenteringPosition(float offset, float view, float range);
};

}  // namespace vx
