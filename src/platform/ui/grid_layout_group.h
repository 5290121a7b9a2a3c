#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/text_layout.h"

namespace vx {

class RectTransform;

/// Lays out the active children of its element in a grid of equal cells, row by row from the
/// upper left: padding inside the element's edges, spacing between cells, and either a fixed
/// column count, a fixed row count, or as many columns as fit. With fitWidth / fitHeight the
/// element itself is resized to hold its cells (for a scroll view's content).
class GridLayoutGroup : public Component {
 public:
  static constexpr std::string_view kTypeName = "GridLayoutGroup";
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  void Bind(FieldBinder& b) override;
  void OnEnable() override;

  Padding padding() const { return padding_; }
  void SetPadding(Padding p);
  Vec2 cellSize() const { return cell_size_; }
  void SetCellSize(Vec2 size);
  Vec2 spacing() const { return spacing_; }
  void SetSpacing(Vec2 spacing);
  Constraint constraint() const { return constraint_; }
  int constraintCount() const { return constraint_count_; }
  /// Sets the constraint and its count (below 1 counts as 1).
  void SetConstraint(Constraint c, int count);
  TextAnchor childAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a);
  bool fitWidth() const { return fit_width_; }
  bool fitHeight() const { return fit_height_; }
  void SetFit(bool width, bool height);

  /// Columns and rows used for n cells in an element of the given width (canvas units).
  Vec2 GridShape(int cells, float width) const;
  /// The size that holds n cells: padding, cells and spacing.
  Vec2 PreferredSize(int cells, float width) const;
  /// Places the children of an element of the given size (run by the layout).
  void Arrange(Vec2 size);
  /// The active children it places, in order.
  std::vector<RectTransform*> Cells() const;

 private:
  void Changed();
  Padding padding_;
  Vec2 cell_size_{100, 100};
  Vec2 spacing_{};
  Constraint constraint_ = Constraint::Flexible;
  int constraint_count_ = 2;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool fit_width_ = false, fit_height_ = false;
};

}  // namespace vx
