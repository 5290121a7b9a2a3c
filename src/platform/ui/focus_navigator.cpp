/*
 * Turns key and controller presses into a focused control, once a frame in OnUpdate. The reachable
 * controls are gathered afresh by Candidates for every move, so panels that open or close need not
 * report here; only the focused control, the frame object and a few flags last between frames. Tab
 * steps through that list with Move, arrows pick by geometry with MoveToward, and Confirm goes to
 * Activate. ShowFrame runs last, so the drawn frame matches whatever the keys did in the same
 * update.
 */
#include "platform/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace vx {
namespace {

bool Inside(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

}  // namespace

// Filters first, then narrows to one panel, then sorts. A control counts when its centre is on
// screen, so one scrolled half out at an edge can still be reached.
std::vector<Selectable*> FocusNavigator::Candidates() {
  UiSystem& ui = engine_.System<UiSystem>();
  const Input& input = engine_.System<Input>();
  const Rect screen{0, 0, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  PanelService* panels = engine_.FindSystem<PanelService>();
  std::vector<Selectable*> all;
  for (Selectable* s : engine_.FindObjectsOfType<Selectable>()) {
    if (!s->IsInteractable() || !ui.IsShown(s->gameObject())) continue;
    const Rect r = ui.ScreenRectOf(s->gameObject());
    if (r.width <= 1 || r.height <= 1 || !screen.Contains(r.Center())) continue;
    // Nothing under a panel's backdrop is for the keys either, as it is not for the finger.
    if (panels != nullptr && panels->IsCoveredByPanel(s->gameObject())) continue;
    all.push_back(s);
  }
  // The topmost panel that has controls holds the focus (a dialog over the menu, the pause menu
  // over the playing panel); without panels, every control on screen.
  if (panels != nullptr) {
    std::vector<Panel*> shown = panels->VisiblePanels();
    // A panel without a layout node gets -1 and sorts to the bottom, where it is tried last.
    std::stable_sort(shown.begin(), shown.end(), [&ui](Panel* a, Panel* b) {
      const UiNode* na = ui.NodeOf(a->gameObject());
      const UiNode* nb = ui.NodeOf(b->gameObject());
      return (na ? na->drawIndex : -1) < (nb ? nb->drawIndex : -1);  // drawn last: on top
    });
    // Walks from the top panel down and stops at the first one with a usable control. A panel
    // holding only text is passed over, and if no panel has a control the full list stays as it
    // was.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      std::vector<Selectable*> in;
      for (Selectable* s : all)
        if (Inside(s->gameObject(), (*it)->gameObject())) in.push_back(s);
      if (!in.empty()) {
        all = std::move(in);
        break;
      }
    }
  }
  std::vector<std::pair<Rect, Selectable*>> placed;
  for (Selectable* s : all) placed.emplace_back(ui.ScreenRectOf(s->gameObject()), s);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    const Vec2 ca = a.first.Center(), cb = b.first.Center();
    if (std::fabs(ca.y - cb.y) > 8) return ca.y > cb.y;  // a higher row first (origin bottom left)
    return ca.x < cb.x;
  });
  std::vector<Selectable*> out;
  for (auto& p : placed) out.push_back(p.second);
  return out;
}

// With the reference cleared, the next ShowFrame that has something to show builds a new frame.
void FocusNavigator::OnObjectDestroyed(GameObject& object) {
  if (frame_.get() == &object) frame_ = nullptr;
}

void FocusNavigator::OnUpdate() {
  Input& input = engine_.System<Input>();
  // Runs before the keys are read, so a key pressed in the same update brings the frame back. The
  // focused control itself is kept.
  for (const Touch& t : input.GetTouches())
    if (t.phase == TouchPhase::Began) visible_ = false;  // back to the finger: no frame

  Selectable* current = focused_.get();
  // Both the member and the local are cleared, so the code below sees no focus instead of a
  // disabled control.
  if (current != nullptr && !current->IsInteractable()) focused_ = current = nullptr;

  const bool next = input.ButtonPressed(InputButton::Next), previous = input.ButtonPressed(InputButton::Previous);
  if (next || previous) {
    // The first key shows where the focus is; the next ones move it.
    const std::vector<Selectable*> list = Candidates();
    if (!visible_ && current != nullptr && std::find(list.begin(), list.end(), current) != list.end())
      visible_ = true;
    else
      Move(next ? 1 : -1);
    // Tab out of a text field ends its edit.
    UiSystem& ui = engine_.System<UiSystem>();
    if (InputField* field = ui.focusedField(); field != nullptr && field != focused_.get()) ui.SetFocusedField(nullptr);
  } else if (!arrows_claimed_) {
    const bool left = input.ButtonPressed(InputButton::Left), right = input.ButtonPressed(InputButton::Right);
    const bool up = input.ButtonPressed(InputButton::Up), down = input.ButtonPressed(InputButton::Down);
    auto* slider = dynamic_cast<Slider*>(current);
    // Reads held buttons, not presses, and unscaled time, so a slider also moves while the game's
    // time is stopped. The step has a floor of 0.01: at 60 updates a second 0.0167 / 2 = 0.0083
    // becomes 0.01, at 30 it is 0.0167. With both buttons held, Right wins.
    if (slider != nullptr && visible_ && (input.ButtonHeld(InputButton::Left) || input.ButtonHeld(InputButton::Right))) {
      const float way = input.ButtonHeld(InputButton::Right) ? 1.0f : -1.0f;
      const float step = static_cast<float>(engine_.time().unscaledDeltaTime()) / kSliderSweepSeconds;
      slider->SetNormalizedValue(Clamp01(slider->normalizedValue() + way * std::max(step, 0.01f)));
    } else if (left || right || up || down) {
      // As with Tab, the first arrow only reveals an existing focus; without one, Move(1) takes
      // the first control.
      if (!visible_ || current == nullptr) {
        visible_ = true;
        if (current == nullptr) Move(1);
      } else {
        MoveToward({right ? 1.0f : left ? -1.0f : 0.0f, up ? 1.0f : down ? -1.0f : 0.0f});
      }
    }
  }
  // Read again because the moves above may have changed it. Confirm needs a visible focus, so a
  // press without one does nothing here.
  current = focused_.get();
  if (current != nullptr && visible_ && input.ButtonPressed(InputButton::Confirm)) Activate(*current);
  ShowFrame();
}

void FocusNavigator::Move(int step) {
  std::vector<Selectable*> list = Candidates();
  visible_ = true;
  if (list.empty()) {
    focused_ = nullptr;
    return;
  }
  auto it = std::find(list.begin(), list.end(), focused_.get());
  // No focus yet, or one that is now outside the list (a dialog opened over it): enter at the
  // first control going forward, at the last going back.
  if (it == list.end()) {
    focused_ = step > 0 ? list.front() : list.back();
    return;
  }
  const int n = static_cast<int>(list.size());
  const int index = static_cast<int>(it - list.begin());
  // Adding n before the second remainder keeps the index positive: with 3 controls, index 0 and
  // step -1 give (-1 + 3) % 3 = 2, the last one.
  focused_ = list[static_cast<size_t>(((index + step) % n + n) % n)];
}

// Picks the control with the lowest score in the pressed direction. When nothing lies that way the
// focus stays put; unlike Move, it does not wrap round.
void FocusNavigator::MoveToward(Vec2 direction) {
  Selectable* current = focused_.get();
  if (current == nullptr) return Move(1);
  UiSystem& ui = engine_.System<UiSystem>();
  const Vec2 from = ui.ScreenRectOf(current->gameObject()).Center();
  Selectable* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (Selectable* s : Candidates()) {
    if (s == current) continue;
    const Vec2 d = ui.ScreenRectOf(s->gameObject()).Center() - from;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along <= 1) continue;  // not that way
    const float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Sideways distance costs double, so a control straight ahead beats a nearer one off to the
    // side: pressing Right, one at (100, 0) scores 100, one at (60, 30) scores 60 + 2 * 30 = 120.
    const float score = along + 2 * across;
    if (score < best_score) {
      best_score = score;
      best = s;
    }
  }
  if (best != nullptr) focused_ = best;
}

void FocusNavigator::Activate(Selectable& control) {
  // What a tap on it does: a button's or toggle's click, a text field's editing.
  if (auto* field = dynamic_cast<InputField*>(&control)) {
    engine_.System<UiSystem>().SetFocusedField(field);
    return;
  }
  if (dynamic_cast<Slider*>(&control) != nullptr) return;  // moved with Left and Right
  control.OnClick();
}

void FocusNavigator::ShowFrame() {
  Selectable* current = focused_.get();
  const bool show = visible_ && current != nullptr && current->IsInteractable();
  if (!show) {
    if (GameObject* frame = frame_.get()) frame->SetActive(false);
    return;
  }
  // The frame is made only when first needed. After one failed attempt frame_missing_ stops
  // further tries, which would otherwise repeat on every update.
  if (!frame_ && !frame_missing_) {
    GameObject* made = engine_.System<PrefabLibrary>().Instantiate(kFramePrefab);
    if (made == nullptr) {
      frame_missing_ = true;  // warned once by the library; the focus still works unseen
      return;
    }
    engine_.KeepAcrossSceneLoads(made);
    frame_ = made;
  }
  GameObject* frame = frame_.get();
  if (frame == nullptr) return;
  frame->SetActive(true);
  GameObject* box = nullptr;
  for (Transform* child : frame->transform().children())
    if (child->gameObject().name() == "Frame") box = &child->gameObject();
  auto* rect = box ? box->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return;
  constexpr float kMargin = 6;
  const Rect r = engine_.System<UiSystem>().ScreenRectOf(current->gameObject());
  // With anchors and pivot at the lower left, the position is simply the box's lower left corner.
  // A control at (100, 50) of 200 x 40 gets a frame at (94, 44) of 212 x 52.
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition({r.x - kMargin, r.y - kMargin});
  rect->SetSizeDelta({r.width + 2 * kMargin, r.height + 2 * kMargin});
}

}  // namespace vx
