#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

/// The rectangle of an interface element inside its parent's rectangle. Anchors (0..1 of the
/// parent's size) give the reference points, the pivot the element's own reference point;
/// size = anchor span + sizeDelta, and the pivot sits at anchoredPosition from the anchors' pivot
/// point. Offsets are the edges' distances from their anchors. Units are canvas units
/// (see Canvas); the computed screen rectangle is in pixels. The object's Transform adds only its
/// scale (around the pivot, for animations); its position and rotation do not move the element.
class RectTransform : public Component {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";
  void Bind(FieldBinder& b) override;
  void OnEnable() override;
  void OnDisable() override;

  Vec2 anchorMin() const { return anchor_min_; }
  Vec2 anchorMax() const { return anchor_max_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchored_position_; }
  Vec2 sizeDelta() const { return size_delta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  /// Lower-left edge's offset from the lower-left anchor; upper-right edge's from the upper-right one.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  /// Stretches over the whole parent with the given insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// Sets the width (axis 0) or height (axis 1) keeping the anchors and the pivot in place.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The element's own rectangle in canvas units, relative to its pivot (x, y may be negative).
  Rect rect() const;
  /// Width and height in canvas units.
  Vec2 size() const;
  /// Where the element is on the screen, in pixels (origin bottom left); empty when it is on no canvas.
  Rect screenRect() const;

  /// The rectangle within a parent of the given size: lower-left corner relative to the parent's
  /// lower-left corner, and size (the layout's formula, usable without an engine).
  Rect LocalRectIn(Vec2 parent_size) const;

 private:
  void Changed();
  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchored_position_{};
  Vec2 size_delta_{100, 100};
};

}  // namespace vx
