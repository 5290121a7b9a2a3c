/*
 * The object trees under the outermost canvases are flattened into one list, each object is given
 * a pixel rectangle, and drawing, hit testing, touches and typing all work from those results.
 * EnsureStructure builds the list, Rebuild and Place fill one node per entry, and order_ keeps the
 * active ones from back to front. Readers go through EnsureLayout, which lays out again only when
 * something changed. OnInput refreshes the layout before it handles touches and then typing;
 * OnLateUpdate refreshes it once more. Destroying an object drops the results, because they hold
 * raw pointers.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

constexpr float kDragThresholdUnits = 10;  // canvas units a finger moves before it scrolls

// Rectangles that do not meet give a size of 0, not a negative one: spans 0..10 and 20..30 yield x
// 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An object may carry several components of a type; the first enabled one counts.
template <class T>
T* EnabledComponent(const GameObject& o) {
  for (T* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Starts at the parent, so a canvas does not count as being above itself.
bool HasCanvasAbove(const GameObject& o) {
  for (Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

// What a parent hands down to its children while they are placed.
struct UiSystem::Frame {
  Vec2 origin;  // pixels of the parent rectangle's lower-left corner
  Vec2 ppu;     // pixels per unit in the parent's space
  Vec2 size;    // parent size in units
  Rect clip;
  float alpha = 1;
  bool blocked = false;
  bool appearing = false;
  bool active = true;
  const Canvas* canvas = nullptr;
};

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

// --- layout ------------------------------------------------------------------------------------

void UiSystem::ForceRebuildLayout() { Rebuild(); }

void UiSystem::EnsureLayout() {
  // Code run by the layout may ask for a rectangle; it gets what has been placed so far instead of
  // starting a second pass inside the first.
  if (in_layout_) return;
  const Input& input = engine_.System<Input>();
  Vec2 screen{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  if (dirty_ || structure_seen_ != engine_.StructureVersion() || screen.x != laid_out_screen_.x ||
      screen.y != laid_out_screen_.y)
    Rebuild();
}

void UiSystem::ClearResults() {
  entries_.clear();
  roots_.clear();
  entry_of_.clear();
  nodes_.clear();
  order_.clear();
  content_scroll_.clear();
  viewports_.clear();
  // 0 stands for "no structure yet", which EnsureStructure tests for besides comparing versions.
  structure_seen_ = 0;
  dirty_ = true;
}

void UiSystem::EnsureStructure() {
  if (structure_seen_ == engine_.StructureVersion() && structure_seen_ != 0) return;
  entries_.clear();
  roots_.clear();
  entry_of_.clear();
  for (Canvas* c : engine_.FindObjectsOfType<Canvas>(true)) {
    // A nested canvas is reached through its outer one; taking it as a root as well would list its
    // objects twice.
    if (HasCanvasAbove(c->gameObject()) || c->gameObject().IsDestroying()) continue;
    roots_.push_back(entries_.size());
    AddTree(c->gameObject(), -1);
    // Set through the index after AddTree, since growing entries_ may move the elements.
    entries_[roots_.back()].canvas = c;
  }
  for (size_t i = 0; i < entries_.size(); ++i) entry_of_[entries_[i].object] = i;
  structure_seen_ = engine_.StructureVersion();
}

// Lists an object before its children, so a subtree is the contiguous range from its index up to
// `end`. For a root with children A and B, where A has one child, A is 1 with end 3, B is 3, and
// the root's end is 4. Stepping from a child to its `end` therefore reaches the next sibling.
void UiSystem::AddTree(GameObject& o, int parent) {
  if (o.IsDestroying()) return;
  const size_t index = entries_.size();
  entries_.emplace_back();
  {
    Entry& e = entries_.back();
    e.object = &o;
    e.parent = parent;
    e.rect = EnabledComponent<RectTransform>(o);
    e.panel = o.GetComponent<Panel>();
    e.scroll = EnabledComponent<ScrollRect>(o);
    e.grid = EnabledComponent<GridLayoutGroup>(o);
    e.slider = EnabledComponent<Slider>(o);
    e.button = EnabledComponent<Button>(o);
    e.field = EnabledComponent<InputField>(o);
    // Selectables and graphics are kept even when disabled; their enabled flag is read when they
    // are drawn or hit.
    e.selectables = o.GetComponents<Selectable>();
    e.hitTarget = EnabledComponent<Selectable>(o) != nullptr || e.scroll != nullptr;
    for (UiGraphic* g : o.GetComponents<UiGraphic>()) {
      UiDrawItem::Kind kind = UiDrawItem::Kind::Image;
      if (dynamic_cast<Text*>(g)) kind = UiDrawItem::Kind::Text;
      else if (dynamic_cast<RawImage*>(g)) kind = UiDrawItem::Kind::RawImage;
      e.graphics.emplace_back(g, static_cast<int>(kind));
    }
  }
  for (Transform* child : o.transform().children()) AddTree(child->gameObject(), static_cast<int>(index));
  // The reference `e` is out of scope by now, because the recursion may have reallocated entries_;
  // only the index is still good.
  entries_[index].end = entries_.size();
}

// Compares with the values noted during the last layout. Inactive objects are noted as well,
// otherwise a hidden one with an unusual scale would ask for a new layout each time.
bool UiSystem::AnimatedInputsMoved() const {
  for (const Entry& e : entries_) {
    const Vec3 scale = e.object->transform().localScale();
    if (scale.x != e.scale.x || scale.y != e.scale.y || scale.z != e.scale.z) return true;
    if (e.panel != nullptr &&
        (e.panel->alpha() != e.panelAlpha || static_cast<int>(e.panel->state()) != e.panelState))
      return true;
  }
  return false;
}

void UiSystem::Rebuild() {
  if (in_layout_) return;
  in_layout_ = true;
  ++layout_passes_;
  EnsureStructure();
  nodes_.assign(entries_.size(), UiNode{});
  placed_.assign(entries_.size(), 0);
  order_.clear();
  content_scroll_.clear();
  viewports_.clear();
  const Input& input = engine_.System<Input>();
  Vec2 screen{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  laid_out_screen_ = screen;

  std::vector<size_t> roots = roots_;
  // Lower sort orders come first and are drawn underneath. The stable sort keeps canvases of equal
  // order in the sequence in which they were found.
  std::stable_sort(roots.begin(), roots.end(), [this](size_t a, size_t b) {
    return entries_[a].canvas->sortOrder() < entries_[b].canvas->sortOrder();
  });

  for (size_t root : roots) {
    Entry& entry = entries_[root];
    Canvas* canvas = entry.canvas;
    GameObject& o = *entry.object;
    Rect px = canvas->PixelRectFor(screen);
    float f = canvas->ScaleFactorFor({px.width, px.height});
    UiNode node;
    node.screen = px;
    // The canvas works in units: 1920 pixels at a factor of 2 are 960 units.
    node.size = {px.width / f, px.height / f};
    node.pixelsPerUnit = {f, f};
    node.clip = px;
    node.active = o.activeInHierarchy() && canvas->enabled();
    node.canvas = canvas;
    entry.scale = o.transform().localScale();
    if (Panel* panel = entry.panel) {
      node.alpha = panel->alpha();
      node.blocked = panel->IsHiding();
      node.appearing = panel->state() == Panel::State::Showing;
      entry.panelAlpha = panel->alpha();
      entry.panelState = static_cast<int>(panel->state());
    }
    if (node.active) {
      node.drawIndex = static_cast<int>(order_.size());
      order_.push_back(root);
    }
    nodes_[root] = node;
    placed_[root] = 1;
    // A root takes its rectangle from the canvas and not from a RectTransform, so only its
    // descendants go through Place.
    Frame frame{{px.x, px.y}, node.pixelsPerUnit, node.size, px, node.alpha, node.blocked, node.appearing, node.active, canvas};
    for (size_t child = root + 1; child < entry.end; child = entries_[child].end) Place(child, frame);
  }
  in_layout_ = false;
  // Cleared last, so that changes the pass itself makes to rectangles do not ask for another one.
  dirty_ = false;
}

// Places one object and then its subtree. The parent must be finished first, since size, scale,
// clip, fade and scroll registrations all come down from it. Inactive objects are placed too, so
// their size can be read, but they get no place in order_.
void UiSystem::Place(size_t index, const Frame& parent) {
  Entry& entry = entries_[index];
  GameObject& o = *entry.object;
  UiNode node;
  node.active = parent.active && o.activeSelf();
  node.canvas = parent.canvas;
  RectTransform* rt = entry.rect;
  Vec3 scale3 = o.transform().localScale();
  entry.scale = scale3;
  Vec2 scale{scale3.x, scale3.y};

  Rect local;
  Vec2 raw_origin;  // where the rectangle's own lower-left corner maps to (before mirroring)
  // Works out the rectangle from the current RectTransform values, and runs again after the grid
  // or scroll steps change them. Without a RectTransform the object fills its parent.
  auto place = [&] {
    local = rt ? rt->LocalRectIn(parent.size) : Rect{0, 0, parent.size.x, parent.size.y};
    Vec2 pivot = rt ? rt->pivot() : Vec2{0.5f, 0.5f};
    Vec2 pivot_point{local.x + local.width * pivot.x, local.y + local.height * pivot.y};
    // Scaling keeps the pivot still: width 100 at x 0 with pivot 0.5 and scale 2 starts at 50 -
    // 100 = -50 and ends at 150.
    Vec2 corner{pivot_point.x - local.width * pivot.x * scale.x, pivot_point.y - local.height * pivot.y * scale.y};
    Vec2 origin{parent.origin.x + corner.x * parent.ppu.x, parent.origin.y + corner.y * parent.ppu.y};
    raw_origin = origin;
    node.pixelsPerUnit = {parent.ppu.x * scale.x, parent.ppu.y * scale.y};
    node.size = {local.width, local.height};
    float w = local.width * node.pixelsPerUnit.x, h = local.height * node.pixelsPerUnit.y;
    // A negative scale gives a negative width; the rectangle is turned round to have a positive
    // size. With scale -1 the example's corner is 100 and w is -100, so screen.x is 0.
    node.screen = {w >= 0 ? origin.x : origin.x + w, h >= 0 ? origin.y : origin.y + h, std::abs(w), std::abs(h)};
  };
  place();

  if (node.active && rt) {
    // A grid that sizes its element to its cells does so before the element is placed.
    if (GridLayoutGroup* grid = entry.grid; grid && (grid->fitWidth() || grid->fitHeight())) {
      Vec2 preferred = grid->PreferredSize(static_cast<int>(grid->Cells().size()), local.width);
      Vec2 delta = rt->sizeDelta();
      // The size the anchors alone give. The delta holds the rest: a span of 200 and a preferred
      // width of 260 make 60.
      Vec2 span{(rt->anchorMax().x - rt->anchorMin().x) * parent.size.x,
                (rt->anchorMax().y - rt->anchorMin().y) * parent.size.y};
      if (grid->fitWidth()) delta.x = preferred.x - span.x;
      if (grid->fitHeight()) delta.y = preferred.y - span.y;
      rt->SetSizeDelta(delta);
      place();
    }
    // A scroll view's content goes where the scroll position says.
    if (auto it = content_scroll_.find(rt); it != content_scroll_.end()) {
      ScrollRect* scroll = it->second;
      RectTransform* viewport = scroll->viewport();
      auto vn = viewport ? entry_of_.find(&viewport->gameObject()) : entry_of_.end();
      // The viewport must have been placed earlier in this pass; otherwise there is nothing to
      // align with and the content stays where it is.
      if (vn != entry_of_.end() && placed_[vn->second]) {
        Rect view = nodes_[vn->second].screen, content = node.screen;
        Vec2 shift{0, 0};
        if (scroll->horizontal()) {
          float range = content.width - view.width;
          // Content that fits is aligned to the left edge.
          float want = range > 0 ? view.x - scroll->horizontalNormalizedPosition() * range : view.x;
          shift.x = want - content.x;
        }
        if (scroll->vertical()) {
          float range = content.height - view.height;
          // Content 300 high in a view 100 high at y 50 has a range of 200. Position 1 puts its
          // bottom at -150 and so its top at 150, level with the view's top; position 0 puts its
          // bottom at 50, level with the view's bottom.
          float want = range > 0 ? view.y - scroll->verticalNormalizedPosition() * range
                                 : view.y + view.height - content.height;  // short content sits at the top
          shift.y = want - content.y;
        }
        // The shift is in pixels but the position is in the parent's units, so a parent scaled to
        // 0 has to be left out of the division.
        if ((shift.x != 0 || shift.y != 0) && parent.ppu.x != 0 && parent.ppu.y != 0) {
          Vec2 p = rt->anchoredPosition();
          rt->SetAnchoredPosition({p.x + shift.x / parent.ppu.x, p.y + shift.y / parent.ppu.y});
          place();
        }
      }
    }
  }

  node.alpha = parent.alpha;
  node.blocked = parent.blocked;
  node.appearing = parent.appearing;
  if (Panel* panel = entry.panel) {
    // Fades multiply down the tree: a panel at 0.5 inside another at 0.5 is drawn at 0.25.
    node.alpha *= panel->alpha();
    node.blocked = node.blocked || panel->IsHiding();
    node.appearing = node.appearing || panel->state() == Panel::State::Showing;
    entry.panelAlpha = panel->alpha();
    entry.panelState = static_cast<int>(panel->state());
  }
  node.clip = parent.clip;
  // Narrowed for the children only; the element's own graphics keep the parent's clip.
  Rect child_clip = node.clip;
  if (node.active) {
    if (ScrollRect* scroll = entry.scroll) {
      // Noted before the children are placed, because the content looks itself up here when its
      // turn comes.
      if (RectTransform* content = scroll->content()) content_scroll_[content] = scroll;
      if (RectTransform* viewport = scroll->viewport()) viewports_.insert(viewport);
    }
    if (rt && viewports_.count(rt)) child_clip = Intersect(child_clip, node.screen);
    // A text field's text scrolls sideways inside it.
    if (rt && entry.field) child_clip = Intersect(child_clip, node.screen);
    // Grid and slider move other rectangles, so they run before the children are placed and read
    // their new values.
    if (GridLayoutGroup* grid = entry.grid) grid->Arrange(node.size);
    if (Slider* slider = entry.slider) slider->UpdateVisuals();
    node.drawIndex = static_cast<int>(order_.size());
    order_.push_back(index);
  }
  nodes_[index] = node;
  placed_[index] = 1;
  // Children start from the corner before mirroring; together with the negative pixels per unit
  // this mirrors them as well.
  Frame frame{raw_origin, node.pixelsPerUnit, node.size, child_clip, node.alpha, node.blocked, node.appearing,
              node.active, parent.canvas};
  for (size_t child = index + 1; child < entry.end; child = entries_[child].end) Place(child, frame);
}

// Null for an object under no canvas or, during a layout, one not reached yet. The pointer leads
// into nodes_, so it must not be kept across a later layout.
const UiNode* UiSystem::NodeOf(const GameObject& object) {
  EnsureLayout();
  auto it = entry_of_.find(&object);
  return it == entry_of_.end() || it->second >= nodes_.size() || !placed_[it->second] ? nullptr : &nodes_[it->second];
}

Rect UiSystem::ScreenRectOf(const GameObject& object) {
  const UiNode* n = NodeOf(object);
  return n ? n->screen : Rect{};
}

Vec2 UiSystem::SizeOf(const GameObject& object) {
  const UiNode* n = NodeOf(object);
  return n ? n->size : Vec2{};
}

bool UiSystem::IsShown(const GameObject& object) {
  const UiNode* n = NodeOf(object);
  // A panel that is just starting to show may still have alpha 0; `appearing` lets it count as
  // shown.
  return n && n->active && (n->alpha > 0 || n->appearing) && object.activeInHierarchy();
}

bool UiSystem::IsUsable(const GameObject& object) {
  const UiNode* n = NodeOf(object);
  // Alpha plays no part here; a panel on its way out blocks use while it can still be seen.
  return n && n->active && !n->blocked && object.activeInHierarchy();
}

// Only buttons count; a screen with just a slider or a text field answers false.
bool UiSystem::TakesInput() {
  EnsureLayout();
  for (size_t i : order_) {
    Button* b = entries_[i].button;
    if (b != nullptr && b->IsInteractable() && IsUsable(*entries_[i].object) && IsShown(*entries_[i].object)) return true;
  }
  return false;
}

// --- drawing -----------------------------------------------------------------------------------

std::vector<UiDrawItem> UiSystem::DrawList() {
  EnsureLayout();
  // Collected before any item is made, because an element may tint a graphic on another object. If
  // several tint the same graphic, the last in drawing order wins.
  std::unordered_map<const UiGraphic*, Color> tints;
  for (size_t i : order_)
    for (Selectable* s : entries_[i].selectables)
      if (s->enabled())
        if (UiGraphic* g = s->targetGraphic()) tints[g] = s->tint();
  // A button held down is drawn pressed in: everything on it a little smaller around its
  // centre, back to its size when the finger lifts (drawing only; hit testing is unchanged).
  std::unordered_map<const GameObject*, Vec2> pressed;
  for (size_t i : order_)
    if (Button* b = entries_[i].button; b && b->isPressed() && b->IsInteractable())
      pressed[entries_[i].object] = nodes_[i].screen.Center();
  // Walks up from the object itself, so a label inside a pressed button shrinks around the
  // button's centre and not its own.
  auto press_centre = [&pressed](GameObject* o) -> const Vec2* {
    for (GameObject* p = o; p != nullptr; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
      if (auto it = pressed.find(p); it != pressed.end()) return &it->second;
    return nullptr;
  };
  std::vector<UiDrawItem> items;
  items.reserve(order_.size());
  for (size_t i : order_) {
    const UiNode& node = nodes_[i];
    const Vec2* centre = pressed.empty() ? nullptr : press_centre(entries_[i].object);
    for (const auto& [g, kind] : entries_[i].graphics) {
      if (!g->enabled()) continue;
      UiDrawItem item;
      item.kind = static_cast<UiDrawItem::Kind>(kind);
      item.graphic = g;
      item.screen = node.screen;
      item.clip = node.clip;
      item.pixelsPerUnit = node.pixelsPerUnit;
      Color c = g->color();
      if (!tints.empty())
        if (auto it = tints.find(g); it != tints.end()) c = Multiply(c, it->second);
      c.a *= node.alpha;
      item.color = c;
      item.canvasSortOrder = node.canvas ? node.canvas->sortOrder() : 0;
      if (centre != nullptr) {
        // Distances from the centre shrink along with the size, which keeps the parts together: at
        // a scale of 0.9, an edge 50 pixels away would move to 45. The clip is left as it is.
        item.screen = {centre->x + (item.screen.x - centre->x) * kPressedScale,
                       centre->y + (item.screen.y - centre->y) * kPressedScale, item.screen.width * kPressedScale,
                       item.screen.height * kPressedScale};
        item.pixelsPerUnit = item.pixelsPerUnit * kPressedScale;
      }
      items.push_back(item);
    }
  }
  return items;
}

// --- hit testing -------------------------------------------------------------------------------

GameObject* UiSystem::HitTest(Vec2 p) { return Hit(p, false); }

GameObject* UiSystem::HitTestOverlay(Vec2 p) { return Hit(p, true); }

// Goes from front to back and returns the first object that stops touches, even if nothing there
// handles them, so elements underneath are not reached. A point outside the clip misses, as with a
// row scrolled out of view.
GameObject* UiSystem::Hit(Vec2 p, bool overlay) {
  EnsureLayout();
  const bool muted = engine_.System<Input>().muted();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const Entry& entry = entries_[*it];
    const UiNode& node = nodes_[*it];
    if (!node.active || node.blocked || !node.screen.Contains(p) || !node.clip.Contains(p)) continue;
    const bool on_overlay = node.canvas != nullptr && node.canvas->overlay();
    // The overlay search sees overlay canvases only. The normal search skips them while input is
    // muted, when their touches come through the other list, and includes them otherwise.
    if (overlay ? !on_overlay : (on_overlay && muted)) continue;
    bool target = entry.hitTarget;
    for (const auto& graphic : entry.graphics)
      if (graphic.first->enabled() && graphic.first->raycastTarget()) target = true;
    if (target) return entry.object;
  }
  return nullptr;
}

// The nearest enabled element at or above the hit, so touching a button's label finds the button.
// It may be one that is not interactable; callers test that.
Selectable* UiSystem::HandlerOf(GameObject* hit) {
  for (GameObject* o = hit; o != nullptr; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (Selectable* s = EnabledComponent<Selectable>(*o)) return s;
  return nullptr;
}

ScrollRect* UiSystem::ScrollOf(GameObject* hit) {
  for (GameObject* o = hit; o != nullptr; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (ScrollRect* s = EnabledComponent<ScrollRect>(*o)) return s;
  return nullptr;
}

Selectable* UiSystem::InteractableAt(Vec2 p) {
  Selectable* s = HandlerOf(HitTest(p));
  return s && s->IsInteractable() ? s : nullptr;
}

// Follows each finger from down to up through its Press. Normal and overlay touches keep separate
// press lists, so a finger id in one does not disturb the other.
void UiSystem::HandleTouches(const std::vector<Touch>& touches, std::vector<Press>& presses, bool overlay) {
  for (const Touch& t : touches) {
    auto press = std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.finger == t.fingerId; });
    switch (t.phase) {
      case TouchPhase::Began: {
        // A finger that comes down again without having been lifted loses its old press, so no
        // element stays drawn as pressed.
        if (press != presses.end()) {
          if (Selectable* old = press->target.get()) old->pressed_ = false;
          presses.erase(press);
        }
        Press p;
        p.finger = t.fingerId;
        p.start = p.last = t.position;
        GameObject* hit = Hit(t.position, overlay);
        Selectable* target = HandlerOf(hit);
        if (target && !target->IsInteractable()) target = nullptr;  // the touch stops there, unused
        // Touching anything but the focused field ends the edit; overlay touches leave it alone.
        if (InputField* field = focused_field_.get(); !overlay && field && field != target) SetFocusedField(nullptr);
        p.target = target;
        p.scroll = ScrollOf(hit);
        if (hit)
          if (const UiNode* n = NodeOf(*hit)) p.threshold = kDragThresholdUnits * std::abs(n->pixelsPerUnit.y);
        presses.push_back(p);
        if (target) {
          target->pressed_ = true;
          target->OnPointerDown(t.position);
        }
        break;
      }
      case TouchPhase::Moved: {
        if (press == presses.end()) break;
        Vec2 delta = t.position - press->last;
        press->last = t.position;
        Selectable* target = press->target.get();
        if (press->dragging) {
          if (ScrollRect* s = press->scroll.get()) s->ScrollByPixels(delta);
        } else if (target && dynamic_cast<Slider*>(target)) {
          if (target->IsInteractable()) target->OnPointerDrag(t.position);
        } else if (press->scroll && Vec2::Distance(press->start, t.position) > press->threshold) {
          // The finger is scrolling, not pressing: the press is dropped.
          press->dragging = true;
          if (target) target->pressed_ = false;
          press->target = nullptr;
          // Scrolls by the whole way from the start, so the distance spent reaching the threshold
          // is not lost: with a threshold of 20, moves of 15 and then 10 scroll by 25.
          if (ScrollRect* s = press->scroll.get()) s->ScrollByPixels(t.position - press->start);
        }
        break;
      }
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        if (press == presses.end()) break;
        // Copied and removed from the list first, so the press is already over when OnClick runs.
        Press p = *press;
        presses.erase(press);
        Selectable* target = p.target.get();
        if (!target) break;
        target->pressed_ = false;
        // A click needs the finger to lift over the same element it came down on; hitting another
        // child of it is fine. A canceled touch only releases the press.
        if (t.phase == TouchPhase::Ended && !p.dragging && target->IsInteractable() &&
            HandlerOf(Hit(t.position, overlay)) == target)
          target->OnClick();
        MarkDirty();
        break;
      }
    }
  }
}

InputField* UiSystem::focusedField() const { return focused_field_.get(); }

void UiSystem::SetFocusedField(InputField* field) {
  InputField* previous = focused_field_.get();
  if (previous == field) return;
  // Stored before Unfocused runs, so code called from there sees the new focus and may move it
  // again.
  focused_field_ = field;
  if (previous) previous->Unfocused();
  if (focused_field_.get() != field) return;  // the previous field's end of edit moved the focus on
  Input& input = engine_.System<Input>();
  if (field != nullptr) {
    field->Focused();
    input.SetTextEntry(true);
    text_entry_open_ = true;
    // Going from one field to another does not stop text input in between; it is started again
    // with the new field's rectangle.
    engine_.device().StartTextInput(ScreenRectOf(field->gameObject()));
  } else {
    CloseTextEntry();
  }
}

void UiSystem::CloseTextEntry() {
  engine_.System<Input>().SetTextEntry(false);
  // The device is told to stop once per start, however often this is called.
  if (!text_entry_open_) return;
  text_entry_open_ = false;
  engine_.device().StopTextInput();
}

// Runs after the touches, so text typed in the same frame goes to a field that was just tapped.
void UiSystem::HandleTyping() {
  InputField* field = focused_field_.get();
  if (field != nullptr && !(field->IsInteractable() && IsUsable(field->gameObject()))) {
    SetFocusedField(nullptr);  // hidden, in a panel on its way out, or no longer usable
    field = nullptr;
  }
  if (field == nullptr) {
    if (text_entry_open_) CloseTextEntry();  // the field went with its scene
    return;
  }
  const std::vector<TextEvent> events = engine_.System<Input>().TextEvents();  // a copy: edits report to the game
  for (const TextEvent& e : events) {
    if (focused_field_.get() != field) break;  // Enter or Escape ended the edit
    switch (e.kind) {
      case TextEvent::Kind::Text: field->Insert(e.text); break;
      case TextEvent::Kind::Composition: field->SetComposition(e.text, e.cursor); break;
      case TextEvent::Kind::Key: field->HandleKey(e.key); break;
    }
  }
}

// --- actions -----------------------------------------------------------------------------------

void UiSystem::RegisterAction(std::string name, Action action) { actions_[std::move(name)] = std::move(action); }

void UiSystem::UnregisterAction(std::string_view name) {
  if (auto it = actions_.find(name); it != actions_.end()) actions_.erase(it);
}

bool UiSystem::HasAction(std::string_view name) const { return actions_.find(name) != actions_.end(); }

bool UiSystem::RunAction(std::string_view command, Component& sender) {
  // Only the first colon splits: "Open:Shop:2" runs "Open" with "Shop:2". Without a colon the
  // whole command is the name and the argument is empty.
  size_t colon = command.find(':');
  std::string_view name = command.substr(0, colon);
  std::string_view argument = colon == std::string_view::npos ? std::string_view{} : command.substr(colon + 1);
  auto it = actions_.find(name);
  if (it == actions_.end()) {
    Log::Warning(sender.typeName() + " on " + sender.gameObject().Path() + ": no action named '" + std::string(name) +
                 "'");
    return false;
  }
  Action action = it->second;  // a copy: the action may register others
  action(sender, argument);
  return true;
}

// --- elements by path --------------------------------------------------------------------------

std::vector<GameObject*> UiSystem::FindElements(std::string_view path) const {
  // The search starts from all objects without a parent, not just from canvases.
  std::vector<GameObject*> roots;
  for (GameObject* o : engine_.Objects(true))
    if (o->transform().parent() == nullptr) roots.push_back(o);
  return ObjectPath::FindAll(roots, path, true);
}

// Succeeds only with exactly one match; on success `error` is left untouched.
GameObject* UiSystem::FindElement(std::string_view path, std::string* error) const {
  std::vector<GameObject*> found = FindElements(path);
  if (found.size() == 1) return found.front();
  if (error) {
    *error = found.empty() ? "no element matches '" + std::string(path) + "'"
                           : "'" + std::string(path) + "' is ambiguous: " + ObjectPath::Describe(found);
  }
  return nullptr;
}

// --- the frame ---------------------------------------------------------------------------------

void UiSystem::OnInput() {
  // Scales and panel fades change without telling anyone: looked at before the touches are read.
  if (AnimatedInputsMoved()) dirty_ = true;
  EnsureLayout();
  Input& input = engine_.System<Input>();
  const std::vector<Touch> touches = input.GetTouches();  // copies: handlers may feed input
  HandleTouches(touches, presses_, false);
  if (input.muted()) {
    const std::vector<Touch> own = input.GetMutedTouches();
    HandleTouches(own, overlay_presses_, true);
  } else if (!overlay_presses_.empty()) {
    // The watch ended under a finger: its press goes with it.
    for (Press& p : overlay_presses_)
      if (Selectable* s = p.target.get()) s->pressed_ = false;
    // No OnClick is sent for these presses.
    overlay_presses_.clear();
  }
  HandleTyping();
}

void UiSystem::OnLateUpdate() {
  // Game code that ran after OnInput may have changed scales or fades, so they are compared again.
  if (AnimatedInputsMoved()) dirty_ = true;
  EnsureLayout();
}

// When several objects go in a row, the first call empties both lists and the rest do nothing
// until the next layout.
void UiSystem::OnObjectDestroyed(GameObject&) {
  // Results hold object pointers: drop them all; the next read lays out the live objects again.
  if (!entries_.empty() || !nodes_.empty()) ClearResults();
}

}  // namespace vx
