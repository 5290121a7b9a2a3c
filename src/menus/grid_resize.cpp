/*
 * Counts the container's live children and gives its grid layout square cells to fit them.
 * ResizeGrid only schedules Resize, which measures the container, hands the numbers to the
 * stateless ComputeCells and writes the constraint and cell size back to the grid.
 */
#include "menus/grid_resize.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace vx {

void GridResize::Bind(FieldBinder& b) {
  b.Field("NumberOfColumns", NumberOfColumns);
  b.Field("NumberOfRows", NumberOfRows);
  b.Field("IsVertical", IsVertical);
  b.Field("IsHorizontal", IsHorizontal);
}

void GridResize::ResizeGrid() {
  engine().scheduler().After(this, kDelaySeconds, [this] { Resize(); });
}

GridResize::Cells GridResize::ComputeCells(int n, Vec2 size, const GridLayoutGroup::Padding& p, Vec2 spacing,
                                           int columns, int rows, bool vertical, bool horizontal) {
  // Counts below 1 would divide by zero: a scene typo gives one row or column, not a crash.
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  const float inner_w = size.x - p.left - p.right;
  const float inner_h = size.y - p.top - p.bottom;
  Cells cells;
  float cw = 0, ch = 0;
  // A horizontal grid divides its width by all n children, whatever the row count. With n = 4, one
  // row, a 430 x 120 inner area and spacing 10, cw is (430 - 30) / 4 = 100 and ch is 120, so the
  // side is 100.
  if (horizontal) {
    cells.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    cells.count = rows;
    cw = (inner_w - spacing.x * (n - 1)) / n;
    ch = (inner_h - spacing.y * (rows - 1)) / rows;
  } else {
    cells.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells.count = columns;
    cw = (inner_w - spacing.x * (columns - 1)) / columns;
    // A vertical grid fits n cells into the height, one under another; otherwise the height is
    // shared by the given rows.
    ch = vertical ? (inner_h - spacing.y * (n - 1)) / n : (inner_h - spacing.y * (rows - 1)) / rows;
  }
  cells.side = std::min(cw, ch);
  return cells;
}

void GridResize::Resize() {
  int n = 0;
  // Counting children that are about to go would shrink the cells of those that stay.
  for (Transform* child : transform().children())
    if (!child->gameObject().IsDestroying()) ++n;
  if (n <= 0) return;
  GridLayoutGroup* grid = gameObject().GetComponent<GridLayoutGroup>();
  if (grid == nullptr) {
    Log::Warning("GridResize on " + gameObject().Path() + ": no GridLayoutGroup to resize");
    return;
  }
  UiSystem& ui = engine().System<UiSystem>();
  Vec2 size = ui.NodeOf(gameObject()) ? ui.SizeOf(gameObject()) : Vec2{};
  // The RectTransform's own size stands in only when neither measured side is positive.
  if (size.x <= 0 && size.y <= 0)
    if (auto* rt = gameObject().GetComponent<RectTransform>()) size = rt->size();
  Cells cells = ComputeCells(n, size, grid->padding(), grid->spacing(), NumberOfColumns, NumberOfRows, IsVertical,
                             IsHorizontal);
  // A container too small for its padding gives no cells rather than negative ones.
  const float side = std::max(0.0f, cells.side);
  grid->SetConstraint(cells.constraint, cells.count);
  grid->SetCellSize({side, side});
}

}  // namespace vx
