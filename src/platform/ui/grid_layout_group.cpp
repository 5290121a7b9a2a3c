/*
 * Computes and applies the placement of a grid's children. The setters and OnEnable mark the UI
 * dirty, and Arrange then does the work: Cells picks the children, GridShape settles columns and
 * rows, and PreferredSize gives the block to align. PreferredSize uses GridShape too, so the
 * measured size and the placement agree on the number of columns.
 */
#include "platform/ui/grid_layout_group.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace vx {

void GridLayoutGroup::Bind(FieldBinder& b) {
  // Padding goes through the binder as a plain list, so its length has to be checked before it is
  // copied back.
  std::vector<float> padding{padding_.left, padding_.right, padding_.top, padding_.bottom};
  b.Field("padding", padding);  // [left, right, top, bottom]
  b.Field("cellSize", cell_size_);
  b.Field("spacing", spacing_);
  b.Field("constraint", constraint_, {"Flexible", "FixedColumnCount", "FixedRowCount"});
  b.Field("constraintCount", constraint_count_);
  b.Field("childAlignment", alignment_,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
           "LowerCenter", "LowerRight"});
  b.Field("fitWidth", fit_width_);
  b.Field("fitHeight", fit_height_);
  if (padding.size() == 4) {
    padding_ = {padding[0], padding[1], padding[2], padding[3]};
  } else {
    Log::Warning("GridLayoutGroup on " + gameObject().Path() + ": padding is [left, right, top, bottom]; using 0");
    padding_ = {};
  }
  // GridShape divides by this count, so it must be at least 1.
  if (constraint_count_ < 1) constraint_count_ = 1;
}

void GridLayoutGroup::OnEnable() { Changed(); }

void GridLayoutGroup::Changed() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void GridLayoutGroup::SetPadding(Padding p) {
  padding_ = p;
  Changed();
}
void GridLayoutGroup::SetCellSize(Vec2 size) {
  // A size that is not finite is refused and the old one kept, because it would spread into every
  // child's position.
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) return;
  cell_size_ = size;
  Changed();
}
void GridLayoutGroup::SetSpacing(Vec2 spacing) {
  if (!std::isfinite(spacing.x) || !std::isfinite(spacing.y)) return;
  spacing_ = spacing;
  Changed();
}
void GridLayoutGroup::SetConstraint(Constraint c, int count) {
  constraint_ = c;
  constraint_count_ = std::max(1, count);
  Changed();
}
void GridLayoutGroup::SetChildAlignment(TextAnchor a) {
  alignment_ = a;
  Changed();
}
void GridLayoutGroup::SetFit(bool width, bool height) {
  fit_width_ = width;
  fit_height_ = height;
  Changed();
}

// For example, 7 cells of width 100 with spacing 10 and no padding in a width of 350: (350 + 10) /
// 110 = 3.27, so 3 columns, and ceil(7 / 3) = 3 rows.
Vec2 GridLayoutGroup::GridShape(int cells, float width) const {
  if (cells <= 0) return {0, 0};
  // Counted in doubles and clamped before going back to int: odd data must not overflow.
  double columns = 1;
  switch (constraint_) {
    case Constraint::FixedColumnCount: columns = constraint_count_; break;
    // Only the column count steers the layout, so rows are turned into columns: 8 cells in 2 rows
    // give 4 columns.
    case Constraint::FixedRowCount: columns = std::ceil(static_cast<double>(cells) / constraint_count_); break;
    case Constraint::Flexible: {
      double inner = static_cast<double>(width) - padding_.left - padding_.right;
      double step = static_cast<double>(cell_size_.x) + spacing_.x;
      // The last column has no spacing after it, so one spacing is added to the inner width. The
      // small addend keeps an exact fit from rounding down: 330 / 110 must stay 3. A step of zero
      // or less puts all cells in one row.
      columns = step > 0 ? std::floor((inner + spacing_.x) / step + 1e-4) : cells;
      break;
    }
  }
  // std::clamp would let a NaN through, so this check comes first.
  if (!std::isfinite(columns)) columns = cells;
  columns = std::clamp(columns, 1.0, static_cast<double>(cells));
  double rows = std::ceil(cells / columns);
  return {static_cast<float>(columns), static_cast<float>(rows)};
}

// Spacing counts between cells only: 3 columns of 100 with spacing 10 are 3 * 100 + 2 * 10 = 320
// wide, plus padding.
Vec2 GridLayoutGroup::PreferredSize(int cells, float width) const {
  Vec2 shape = GridShape(cells, width);
  float w = padding_.left + padding_.right, h = padding_.top + padding_.bottom;
  if (shape.x > 0) w += shape.x * cell_size_.x + (shape.x - 1) * spacing_.x;
  if (shape.y > 0) h += shape.y * cell_size_.y + (shape.y - 1) * spacing_.y;
  return {w, h};
}

std::vector<RectTransform*> GridLayoutGroup::Cells() const {
  std::vector<RectTransform*> cells;
  for (Transform* child : transform().children()) {
    GameObject& o = child->gameObject();
    // A child skipped here leaves no gap; the following ones move up.
    if (!o.activeSelf() || o.IsDestroying()) continue;
    if (auto* rt = o.GetComponent<RectTransform>(); rt && rt->enabled()) cells.push_back(rt);
  }
  return cells;
}

void GridLayoutGroup::Arrange(Vec2 size) {
  std::vector<RectTransform*> cells = Cells();
  int n = static_cast<int>(cells.size());
  if (n == 0) return;
  Vec2 shape = GridShape(n, size.x);
  int columns = static_cast<int>(shape.x);
  Vec2 block = PreferredSize(n, size.x);
  block.x -= padding_.left + padding_.right;
  block.y -= padding_.top + padding_.bottom;
  float free_x = size.x - padding_.left - padding_.right - block.x;
  float free_y = size.y - padding_.top - padding_.bottom - block.y;
  // Relies on the anchor values running in the order Bind lists them, three to a row: MiddleRight
  // is 5, so column 5 % 3 = 2 and row 5 / 3 = 1. Halved below, these give shares of 0, 0.5 or 1 of
  // the free space.
  int column_align = static_cast<int>(alignment_) % 3, row_align = static_cast<int>(alignment_) / 3;
  float start_x = padding_.left + free_x * (column_align * 0.5f);
  float start_y = padding_.top + free_y * (row_align * 0.5f);  // from the top edge down
  for (int i = 0; i < n; ++i) {
    RectTransform* cell = cells[i];
    int cx = i % columns, cy = i / columns;
    Vec2 pivot = cell->pivot();
    float left = start_x + cx * (cell_size_.x + spacing_.x);
    float top = start_y + cy * (cell_size_.y + spacing_.y);
    cell->SetAnchors({0, 1}, {0, 1});
    cell->SetSizeDelta(cell_size_);
    // Anchored to the upper left corner, so going down is negative, and the pivot's height counts
    // from the bottom of the cell. With left 110, top 0, a cell of 100 by 100 and a centred pivot
    // the position is (160, -50).
    cell->SetAnchoredPosition({left + cell_size_.x * pivot.x, -(top + cell_size_.y * (1 - pivot.y))});
  }
}

}  // namespace vx
