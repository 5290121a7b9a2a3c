/*
 * Lets scripts find, read and operate the user interface by element path. Commands on one element
 * resolve the path through UiSystem and pass its error on when that fails. Tapping and toggling
 * then go through Reachable and feed real touches over two frames, so they fail where a player's
 * finger would. Sliders and text fields are set directly on their components after checks of their
 * own, without running frames. The remaining commands just read the current state.
 */
#include "platform/core/number_text.h"
#include "platform/console/ui_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {



using nlohmann::json;

// Gives the first enabled component of the type on the object itself, or null. Disabled ones are
// passed over, so an element whose slider is switched off counts as having none.
template <class T>
T* Own(GameObject& o) {
  for (T* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Intersects the element's screen rectangle with its clip. An element from x 0 to 100 clipped to
// 80 to 200 keeps 80 to 100, a width of 20. Without overlap the width or height comes out zero or
// negative, which callers have to test.
Rect VisiblePart(const UiNode& node) {
  float x0 = std::max(node.screen.x, node.clip.x), y0 = std::max(node.screen.y, node.clip.y);
  float x1 = std::min(node.screen.x + node.screen.width, node.clip.x + node.clip.width);
  float y1 = std::min(node.screen.y + node.screen.height, node.clip.y + node.clip.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

/// Checks that a finger can use the element and answers where: its visible centre.
bool Reachable(UiSystem& ui, GameObject& o, const std::string& command, Vec2& centre, std::string& error) {
  const std::string path = o.Path();
  const UiNode* node = ui.NodeOf(o);
  // This also guards the later use of node, which is null for an object without a UI node.
  if (!o.activeInHierarchy() || !node || !ui.IsShown(o)) {
    error = command + ": " + path + " is hidden";
    return false;
  }
  // The handler is the control that answers for the element. Comparing handlers further down,
  // rather than objects, lets a touch land on another part of the same control.
  Selectable* handler = UiSystem::HandlerOf(&o);
  if (!handler || !handler->IsInteractable()) {
    error = command + ": " + path + " is not interactable";
    return false;
  }
  Rect part = VisiblePart(*node);
  // An element can be shown and yet be wholly clipped away, such as a row scrolled out of its
  // list; there is no point to touch then.
  if (part.width <= 0 || part.height <= 0) {
    error = command + ": " + path + " is out of view";
    return false;
  }
  // The centre of the visible part, not of the element: in the example of 80 to 100 the touch goes
  // to x 90, while the full centre at 50 would be clipped.
  centre = part.Center();
  // While a replay is watched the device's touches reach only its overlay (its controls).
  const bool overlay = o.engine().System<Input>().muted();
  GameObject* hit = overlay ? ui.HitTestOverlay(centre) : ui.HitTest(centre);
  // Something else on top would take the touch, so the command fails and names what is in the way.
  if (UiSystem::HandlerOf(hit) != handler) {
    error = command + ": " + path + " is covered by " + (hit ? hit->Path() : std::string("nothing that takes touches"));
    return false;
  }
  return true;
}

// Press and release go into separate frames, so the game sees the finger down before it sees it
// lifted. Handlers may run during these frames and change or remove elements.
void Tap(ConsoleContext& ctx, Vec2 at) {
  Input& input = ctx.engine.System<Input>();
  input.FeedTouch(TouchPhase::Began, at, UiCommands::kConsoleFinger);
  ctx.run_frames(1);
  input.FeedTouch(TouchPhase::Ended, at, UiCommands::kConsoleFinger);
  ctx.run_frames(1);
}

// The first match wins: the element's own text, then a field's content, then the caption below a
// control. A field is tested before the caption search, so its content is preferred to a child's
// text. Null means there is no text at all.
json TextOf(GameObject& o) {
  if (Text* t = Own<Text>(o)) return t->text();
  if (InputField* f = Own<InputField>(o)) return f->text();
  // A button or toggle answers with its caption.
  if (Own<Selectable>(o))
    if (Text* label = o.GetComponentInChildren<Text>(true)) return label->text();
  return nullptr;
}

// The JSON type follows the component: a number for a slider, scroll area or filled image, true or
// false for a toggle. An image of another type has no meaningful fill and gives null, as does an
// element with none of these.
json ValueOf(GameObject& o) {
  if (Slider* s = Own<Slider>(o)) return s->value();
  if (Toggle* t = Own<Toggle>(o)) return t->isOn();
  if (ScrollRect* s = Own<ScrollRect>(o)) return s->verticalNormalizedPosition();
  if (UiImage* i = Own<UiImage>(o); i && i->type() == UiImage::Type::Filled) return i->fillAmount();
  return nullptr;
}

}  // namespace

void UiCommands::Register(ConsoleContext& ctx) {
  Console& console = ctx.console;
  Engine& engine = ctx.engine;

  // Finding nothing is a success with an empty list, so scripts can use it to test whether an
  // element exists.
  console.Register("find", "NAME", [&engine](const Console::Args& args) {
    if (args.size() != 1 || args[0].empty()) return Console::Fail("usage: find NAME");
    json paths = json::array();
    for (GameObject* o : engine.System<UiSystem>().FindElements(args[0])) paths.push_back(o->Path());
    return Console::Ok({{"paths", paths}});
  });

  console.Register("tap", "PATH", [&ctx, &engine](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: tap PATH");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("tap: " + error);
    Vec2 centre;
    if (!Reachable(ui, *o, "tap", centre, error)) return Console::Fail(error);
    // Taken before the tap, because the frames it runs may destroy the object, as when a button
    // closes its own panel.
    std::string path = o->Path();
    Tap(ctx, centre);
    return Console::Ok({{"path", path}});
  });

  // Where a finger would tap the element (the point `tap` uses), for drivers that touch the
  // screen themselves (the browser tests).
  console.Register("reach", "PATH", [&engine](const Console::Args& args) {
    // Makes the same checks as "tap" but feeds no touch and runs no frame, so the point holds for
    // the layout at this moment.
    if (args.size() != 1) return Console::Fail("usage: reach PATH");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("reach: " + error);
    Vec2 centre;
    if (!Reachable(ui, *o, "reach", centre, error)) return Console::Fail(error);
    return Console::Ok({{"path", o->Path()}, {"screen", {centre.x, centre.y}}});
  });

  console.Register("toggle", "PATH", [&ctx, &engine](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: toggle PATH");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("toggle: " + error);
    // Asks the handler, so the path may also name a part inside the toggle. Testing this before
    // reachability gives the more useful error for an element of the wrong kind.
    if (!dynamic_cast<Toggle*>(UiSystem::HandlerOf(o))) return Console::Fail("toggle: " + o->Path() + " is not a toggle");
    Vec2 centre;
    if (!Reachable(ui, *o, "toggle", centre, error)) return Console::Fail(error);
    std::string path = o->Path();
    // Goes through a real tap rather than setting the state, so the toggle's own touch handling
    // decides the outcome. The answer does not include the new state; "get" reads it.
    Tap(ctx, centre);
    return Console::Ok({{"path", path}});
  });

  // Sets a slider without touches, so a covered slider is accepted; being shown and interactable
  // is still required.
  console.Register("slide", "PATH VALUE", [&engine](const Console::Args& args) {
    double value = 0;
    if (args.size() != 2 || !Console::ParseDouble(args[1], value) || !std::isfinite(value))
      return Console::Fail("usage: slide PATH VALUE (a number)");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("slide: " + error);
    Slider* slider = Own<Slider>(*o);
    if (!slider) return Console::Fail("slide: " + o->Path() + " is not a slider");
    if (!ui.IsShown(*o)) return Console::Fail("slide: " + o->Path() + " is hidden");
    if (!slider->IsInteractable()) return Console::Fail("slide: " + o->Path() + " is not interactable");
    // A player's drag can only reach the values the slider takes: one outside its range, or a
    // fraction on a whole-number slider, is refused rather than answered as set.
    float wanted = static_cast<float>(value);
    // The ends are sorted first, as a slider may have its minimum above its maximum.
    float low = std::min(slider->minValue(), slider->maxValue());
    float high = std::max(slider->minValue(), slider->maxValue());
    // The comparison is made in float, like the slider's own limits: 0.7 as a double lies just
    // above 0.7 as a float and would be refused at a maximum of 0.7. On a whole-number slider from
    // 0 to 10, 3 passes while 2.5 and 11 fail.
    if (wanted < low || wanted > high || (slider->wholeNumbers() && wanted != std::round(wanted)))
      return Console::Fail("slide: " + o->Path() + " takes " + (slider->wholeNumbers() ? "whole numbers " : "values ") +
                           "from " + NumberText::Format(low) + " to " + NumberText::Format(high));
    slider->SetValue(wanted);
    // Reads the value back, so a slider that ended up elsewhere is reported with the value it
    // kept.
    if (slider->value() != wanted)
      return Console::Fail("slide: " + o->Path() + " kept the value " + NumberText::Format(slider->value()));
    return Console::Ok({{"path", o->Path()}});
  });

  console.Register("type", "PATH TEXT", [&engine](const Console::Args& args) {
    // The text may be empty: a pair of quotes with nothing between counts as a word.
    if (args.size() != 2) return Console::Fail("usage: type PATH TEXT (quote a text with spaces)");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("type: " + error);
    InputField* field = Own<InputField>(*o);
    if (!field) return Console::Fail("type: " + o->Path() + " is not a text field");
    if (!ui.IsShown(*o)) return Console::Fail("type: " + o->Path() + " is hidden");
    if (!field->IsInteractable()) return Console::Fail("type: " + o->Path() + " is not interactable");
    // Follows the order of a player's edit: take the focus, change the text, finish. Code that
    // reacts to the end of the edit then finds the new text in place.
    field->Focus();
    field->SetText(args[1]);
    field->EndEdit();
    return Console::Ok({{"path", o->Path()}});
  });

  console.Register("get", "PATH", [&engine](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: get PATH");
    UiSystem& ui = engine.System<UiSystem>();
    std::string error;
    GameObject* o = ui.FindElement(args[0], &error);
    if (!o) return Console::Fail("get: " + error);
    // Objects without a UI node have no shown state in UiSystem, so for them being active in the
    // hierarchy stands for visible.
    bool on_canvas = ui.NodeOf(*o) != nullptr;
    // Looks at the object itself, not its handler: a caption inside a button answers null for
    // interactable, which differs from false.
    Selectable* own = Own<Selectable>(*o);
    return Console::Ok({{"path", o->Path()},
                        {"active", o->activeInHierarchy()},
                        {"visible", on_canvas ? ui.IsShown(*o) : o->activeInHierarchy()},
                        {"interactable", own ? json(own->IsInteractable()) : json(nullptr)},
                        {"text", TextOf(*o)},
                        {"value", ValueOf(*o)}});
  });

  // Lists the panels visible at this moment, by name; none gives an empty list rather than an
  // error.
  console.Register("panels", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: panels");
    json names = json::array();
    for (Panel* p : engine.System<PanelService>().VisiblePanels()) names.push_back(p->panelName());
    return Console::Ok({{"panels", names}});
  });

  // Reports the notices still alive at the time of the call, so a script has to ask before they
  // are gone.
  console.Register("notices", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: notices");
    json list = json::array();
    for (const NoticeInfo& n : engine.System<PanelService>().LiveNotices())
      list.push_back({{"template", n.templateName}, {"message", n.message}});
    return Console::Ok({{"notices", list}});
  });
}

}  // namespace vx
