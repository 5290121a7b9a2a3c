/*
 * Scrolls a view so that one entry sits in its middle. CenterOn measures the laid-out nodes in
 * screen space, CenteringPosition turns each axis into a normalised position, and the result is
 * set once for both axes.
 */
#include "menus/scroll_center_on_item.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"

namespace vx {

std::optional<float> ScrollCenterOnItem::CenteringPosition(float offset, float view, float range) {
  // Written as a negation so that NaN is refused too, and the division below never sees zero.
  if (!(range > 0)) return std::nullopt;
  // With offset 900, view 400 and range 1000 the result is (900 - 200) / 1000 = 0.7. Offset 100
  // gives -0.1, which becomes 0.
  return Clamp01((offset - view / 2) / range);
}

bool ScrollCenterOnItem::CenterOn(GameObject& entry) {
  ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
  if (scroll == nullptr || scroll->content() == nullptr || scroll->viewport() == nullptr) return false;
  UiSystem& ui = engine().System<UiSystem>();
  // The node rectangles read below must come from a current layout.
  ui.EnsureLayout();
  const UiNode* item = ui.NodeOf(entry);
  const UiNode* content = ui.NodeOf(scroll->content()->gameObject());
  const UiNode* view = ui.NodeOf(scroll->viewport()->gameObject());
  if (!item || !content || !view) return false;
  const Vec2 range = scroll->ScrollRangePixels();
  const Vec2 centre = item->screen.Center();
  bool moved = false;
  // Starts from the present position, so an axis that does not scroll keeps its value.
  Vec2 position = scroll->normalizedPosition();
  if (scroll->vertical())
    if (auto v = CenteringPosition(centre.y - content->screen.y, view->screen.height, range.y)) {
      position.y = *v;
      moved = true;
    }
  if (scroll->horizontal())
    if (auto h = CenteringPosition(centre.x - content->screen.x, view->screen.width, range.x)) {
      position.x = *h;
      moved = true;
    }
  if (moved) scroll->SetNormalizedPosition(position);
  return moved;
}

}  // namespace vx
