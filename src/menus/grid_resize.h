#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/grid_layout_group.h"

namespace vx {

/// Square cells for the grid of its container (episode and level lists): on request, a little
/// later (so the grid's new children and size are in place), the grid gets a fixed row or column
/// count and square cells that fill the container.
class GridResize : public Component {
 public:
  static constexpr std::string_view kTypeName = "GridResize";
  /// The wait before the resize, in seconds of real time.
  static constexpr double kDelaySeconds = 0.1;

  void Bind(FieldBinder& b) override;

  int NumberOfColumns = 1;
  int NumberOfRows = 1;
  bool IsVertical = false;
  bool IsHorizontal = false;

  /// Asks for a resize 0.1 s later (a delayed call owned by this component).
  void ResizeGrid();
  /// The resize itself, now.
  void Resize();

  /// What a resize gives the grid.
  struct Cells {
    GridLayoutGroup::Constraint constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    int count = 1;
    float side = 0;  ///< the square cell's side, in canvas units
  };
  /// The cells for n children in a container of `size` with the grid's padding and spacing;
  /// `IsHorizontal` wins over `IsVertical`. Meaningless for n <= 0 (the resize then does nothing).
  static Cells ComputeCells(int children, Vec2 size, const GridLayoutGroup::Padding& padding, Vec2 spacing,
                            int columns, int rows, bool vertical, bool horizontal);
};

}  // namespace vx
