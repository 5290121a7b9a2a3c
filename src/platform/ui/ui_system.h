#pragma once
// The interface's layout, drawing model, hit testing and named actions.
// Sections: layout results, drawing, hit testing, actions, elements by path, the frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class Canvas;
class Component;
class Engine;
class GameObject;
class GridLayoutGroup;
class InputField;
class Panel;
class RectTransform;
class ScrollRect;
class Selectable;
class Slider;
class UiGraphic;

/// Where one object of an interface tree is, after the layout.
struct UiNode {
  Rect screen;             ///< pixels, origin bottom left
  Vec2 size;               ///< the rectangle's size in canvas units
  Vec2 pixelsPerUnit{1, 1};///< canvas scale times the scales of the object and its ancestors
  Rect clip;               ///< pixels; nothing outside is drawn or hit (scroll viewports)
  float alpha = 1;         ///< product of the fades of the panels above (and its own)
  bool active = false;     ///< active in the hierarchy, on an enabled canvas
  bool blocked = false;    ///< inside a panel on its way out: not hit
  bool appearing = false;  ///< inside a panel that is fading in (shown, even at alpha 0)
  int drawIndex = -1;      ///< place in the drawing order (later on top); -1 when not drawn
  const Canvas* canvas = nullptr;
};

/// One thing to draw, in drawing order (later on top).
struct UiDrawItem {
  enum class Kind { Image, RawImage, Text };
  Kind kind = Kind::Image;
  const UiGraphic* graphic = nullptr;  ///< UiImage, RawImage or Text: sprite, texture, fill, layout
  Rect screen;                         ///< pixels
  Rect clip;                           ///< pixels
  Vec2 pixelsPerUnit{1, 1};            ///< to turn the text layout's units into pixels
  Color color;                         ///< the graphic's colour × its button's tint × the panels' fade
  int canvasSortOrder = 0;
};

/// The interface's engine system (engine.System<UiSystem>()). The interface's trees are kept as
/// a flat list of their objects with the components the layout reads, made again only when the
/// engine's objects change (Engine::StructureVersion). The layout over that list is worked out
/// again when something changed: a setter that marks it dirty, the screen size, the structure,
/// or (checked before hit testing and before drawing) an element's scale or a panel's fade.
class UiSystem : public EngineSystem {
 public:
  /// A button held down is drawn at this size around its centre (DrawList).
  static constexpr float kPressedScale = 0.92f;
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // --- layout results ----------------------------------------------------------------------
  /// Something changed: the next read recomputes the layout.
  void MarkDirty() {
    if (!in_layout_) dirty_ = true;
  }
  /// Recomputes every canvas now ("force the layout to be rebuilt").
  void ForceRebuildLayout();
  /// Recomputes when something changed since the last layout.
  void EnsureLayout();
  /// The object's layout result; null when it is on no canvas.
  const UiNode* NodeOf(const GameObject& object);
  Rect ScreenRectOf(const GameObject& object);
  Vec2 SizeOf(const GameObject& object);
  /// Active, on a canvas and not faded out (a panel fading in counts as shown).
  bool IsShown(const GameObject& object);
  /// On a canvas, active and not in a panel that is hiding.
  bool IsUsable(const GameObject& object);
  /// Layouts worked out so far (each one a walk over the interface's objects).
  std::uint64_t layoutPasses() const { return layout_passes_; }
  /// A button a tap would press is on screen (interactable, usable and shown): a progress bar
  /// or a caption alone does not count.
  bool TakesInput();

  // --- drawing -----------------------------------------------------------------------------
  /// Everything a renderer draws this frame, bottom first.
  std::vector<UiDrawItem> DrawList();

  // --- hit testing -------------------------------------------------------------------------
  /// The topmost object a touch at this pixel stops on (a graphic that is a raycast target, a
  /// button, toggle, slider, field or scroll view), topmost canvas first; null for none. While the
  /// input is muted (a replay watched), overlay canvases are left out: their touches are the
  /// device's own (HitTestOverlay).
  GameObject* HitTest(Vec2 screen_point);
  /// The same on the overlay canvases only (the controls over a watched replay).
  GameObject* HitTestOverlay(Vec2 screen_point);
  /// The element a touch on that object uses: the nearest enabled Selectable at or above it.
  static Selectable* HandlerOf(GameObject* hit);
  /// The interactable element a touch there would use (null when none or not interactable).
  Selectable* InteractableAt(Vec2 screen_point);

  /// The text field the keyboard types into (the last one tapped), or null. Focusing another one,
  /// or a touch anywhere else, ends the edit of the previous one. While a field has the keyboard
  /// the input is in text entry (Input::SetTextEntry) and the device's text input is open
  /// (Device::StartTextInput, with the field's rectangle); each frame the keyboard's text, input
  /// method compositions and editing keys go to the field. A field hidden or gone lets it go.
  InputField* focusedField() const;
  void SetFocusedField(InputField* field);

  // --- actions -----------------------------------------------------------------------------
  /// What a button's data-file action runs: the sender and the text after ':' ("" when none).
  using Action = std::function<void(Component& sender, std::string_view argument)>;
  /// Names an action for data files ("MenuManager.UtilityButtonPressed"); replaces an earlier one.
  void RegisterAction(std::string name, Action action);
  void UnregisterAction(std::string_view name);
  bool HasAction(std::string_view name) const;
  /// Runs "Name" or "Name:argument"; false (with a warning naming the sender) when unknown.
  bool RunAction(std::string_view command, Component& sender);

  // --- elements by path --------------------------------------------------------------------
  /// Every live object the path matches (levels may be skipped, see ObjectPath), inactive ones too.
  std::vector<GameObject*> FindElements(std::string_view path) const;
  /// The one object the path matches; null with the reason (none, or the list of matches).
  GameObject* FindElement(std::string_view path, std::string* error = nullptr) const;

  // --- the frame ---------------------------------------------------------------------------
  void OnInput() override;
  void OnLateUpdate() override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  struct Frame;
  /// One object of an interface tree, in drawing order, with what the layout and drawing read.
  struct Entry {
    GameObject* object = nullptr;
    int parent = -1;            // index of the parent entry; -1 for a canvas
    size_t end = 0;             // one past the last entry of its subtree
    Canvas* canvas = nullptr;   // the root canvas (roots only)
    RectTransform* rect = nullptr;
    Panel* panel = nullptr;
    ScrollRect* scroll = nullptr;
    GridLayoutGroup* grid = nullptr;
    Slider* slider = nullptr;
    Button* button = nullptr;
    InputField* field = nullptr;  // an enabled text field: its text is clipped to it
    bool hitTarget = false;     // an enabled Selectable or ScrollRect stops touches here
    std::vector<Selectable*> selectables;
    std::vector<std::pair<UiGraphic*, int>> graphics;  // with their UiDrawItem::Kind
    Vec3 scale;                 // as last laid out
    float panelAlpha = 1;
    int panelState = 0;
  };
  struct Press {
    int finger = 0;
    Ref<Selectable> target;
    Ref<ScrollRect> scroll;
    Vec2 start, last;
    float threshold = 10;
    bool dragging = false;
  };
  void Rebuild();
  /// Makes the flat list of the interface trees again when the engine's objects changed.
  void EnsureStructure();
  void AddTree(GameObject& object, int parent);
  /// An element's scale or a panel's fade moved since the last layout (they tell nobody).
  bool AnimatedInputsMoved() const;
  void Place(size_t index, const Frame& parent);
  void ClearResults();
  void HandleTouches(const std::vector<struct Touch>& touches, std::vector<Press>& presses, bool overlay);
  GameObject* Hit(Vec2 p, bool overlay);
  void HandleTyping();
  void CloseTextEntry();
  static ScrollRect* ScrollOf(GameObject* hit);

  Engine& engine_;
  std::vector<Entry> entries_;
  std::vector<size_t> roots_;  // entries of the canvases at the top of their trees
  std::unordered_map<const GameObject*, size_t> entry_of_;
  std::uint64_t structure_seen_ = 0;
  std::uint64_t layout_passes_ = 0;
  bool dirty_ = true;
  bool in_layout_ = false;
  Vec2 laid_out_screen_{-1, -1};
  std::vector<UiNode> nodes_;   // the layout of each entry
  std::vector<size_t> order_;   // drawing order of the active entries
  std::vector<char> placed_;    // laid out already in this layout pass
  std::unordered_map<const RectTransform*, ScrollRect*> content_scroll_;
  std::unordered_set<const RectTransform*> viewports_;
  std::vector<Press> presses_, overlay_presses_;
  Ref<InputField> focused_field_;
  bool text_entry_open_ = false;  // the device's text input was started and not yet stopped
  std::map<std::string, Action, std::less<>> actions_;
};

}  // namespace vx
