/*
 * Moves panels between four states, Hidden, Showing, Visible and Hiding, and builds notices, back
 * navigation and the pulsing level button around that. Show and hide requests meet in Begin, which
 * sets the state; OnUpdate then advances the progress, Apply turns it into alpha and scale, and
 * Finish switches the object off once a hide is over. Normal panels go through ShowInternal, which
 * adds show order, history and a report, while notices call Begin directly and have their own list
 * and queue. Finish and report listeners can change the shared lists, so OnUpdate walks copies of
 * them.
 */
#include "platform/ui/panel_service.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {
constexpr double kPulsePeriod = 1.0;   // seconds of one selected-button pulse
constexpr float kPulseGrowth = 0.08f;  // how much bigger it gets at the top of the pulse

// Quadratic ease-out, fast at first and slow at the end: 0.5 gives 0.75.
float Ease(float t) { return 1 - (1 - t) * (1 - t); }

bool Contains(const std::vector<Ref<Panel>>& list, const Panel* panel) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<Panel>& r) { return r.get() == panel; });
}
}  // namespace

PanelService::PanelService(Engine& engine) : engine_(engine) {}
PanelService::~PanelService() = default;

double PanelService::Now() const { return engine_.time().unscaledTime(); }

// --- panels ------------------------------------------------------------------------------------

Panel* PanelService::FindPanel(std::string_view name, std::string_view category) const {
  Panel* found = nullptr;
  for (Panel* p : engine_.FindObjectsOfType<Panel>(true))
    if (p->panelName() == name && p->category() == category) found = p;  // the newest wins
  return found;
}

// Takes a panel into the service the first time it is touched, reading its state from whether its
// object is active. A panel already active in its scene therefore starts as Visible, and showing
// it raises no report.
void PanelService::Know(Panel& panel) {
  if (panel.known_) return;
  panel.known_ = true;
  panel.state_ = panel.gameObject().activeSelf() ? Panel::State::Visible : Panel::State::Hidden;
  panel.progress_ = panel.state_ == Panel::State::Visible ? 1.0f : 0.0f;
  panel.alpha_ = 1;
  panel.base_scale_ = panel.transform().localScale();
}

// Turns progress into alpha and scale; outside an animation both are at their full value. With
// scaleFrom 0.8 and progress 0.5, the eased value is 0.75 and the scale factor 0.95. The factor
// multiplies base_scale_, so repeated calls do not build up.
void PanelService::Apply(Panel& panel) {
  float e = Ease(Clamp01(panel.progress_));
  bool animating = panel.state_ == Panel::State::Showing || panel.state_ == Panel::State::Hiding;
  panel.alpha_ = animating && panel.fades() ? e : 1.0f;
  float s = animating ? Lerp(panel.scaleFrom(), 1.0f, e) : 1.0f;
  panel.transform().SetLocalScale(panel.base_scale_ * s);
  engine_.System<UiSystem>().MarkDirty();
}

// The single entry to both animations. It sets the state and the starting progress, takes or gives
// back the back-key lock, and leaves the frames in between to OnUpdate. Asking for the direction
// already under way, or already reached, changes nothing.
void PanelService::Begin(Panel& panel, bool show) {
  Know(panel);
  Panel::State s = panel.state_;
  if (show) {
    if (s == Panel::State::Showing || s == Panel::State::Visible) return;
    BringToFront(panel);
    if (s == Panel::State::Hidden) {
      // Read while the panel is at rest, before Apply scales it; read during an animation, it
      // would keep a shrunken size as the panel's own.
      panel.base_scale_ = panel.transform().localScale();
      panel.progress_ = 0;
      panel.state_ = Panel::State::Showing;
      panel.gameObject().SetActive(true);
    } else {
      // Progress is kept, so a panel caught at 0.4 while hiding grows again from 0.4 instead of
      // jumping to 0.
      panel.state_ = Panel::State::Showing;  // turns back from hiding where it is
    }
    // The lock is a shared count, and holds_lock_ makes a panel add to it once at most and take
    // back only what it added.
    if (panel.modal() && !panel.holds_lock_) {
      LockBackKey();
      panel.holds_lock_ = true;
    }
    if (panel.showDuration() <= 0) {
      panel.progress_ = 1;
      panel.state_ = Panel::State::Visible;
    } else if (!Contains(animating_, &panel)) {
      animating_.push_back(&panel);
    }
    Apply(panel);
    return;
  }
  if (s == Panel::State::Hidden || s == Panel::State::Hiding) return;
  panel.state_ = Panel::State::Hiding;
  // The back key is given back when the hide starts, not when its animation ends.
  if (panel.holds_lock_) {
    UnlockBackKey();
    panel.holds_lock_ = false;
  }
  if (panel.hideDuration() <= 0) {
    Finish(panel);
    return;
  }
  if (!Contains(animating_, &panel)) animating_.push_back(&panel);
  Apply(panel);
}

// Ends a hide at once, from any progress: restores the resting scale, deactivates the object and
// drops the panel from the show order. It does not release the back-key lock, so callers must have
// done that before.
void PanelService::Finish(Panel& panel) {
  panel.state_ = Panel::State::Hidden;
  panel.progress_ = 0;
  panel.alpha_ = 1;
  panel.transform().SetLocalScale(panel.base_scale_);
  panel.gameObject().SetActive(false);
  engine_.System<UiSystem>().MarkDirty();
  std::erase_if(shown_order_, [&](const Ref<Panel>& r) { return !r || r.get() == &panel; });
  // A notice raises no report. Its live entry goes first, because PumpQueue would otherwise count
  // it as still on screen and keep the next notice waiting.
  if (panel.isNoticeTemplate()) {
    std::erase_if(live_, [&](const Live& l) { return !l.panel || l.panel.get() == &panel; });
    PumpQueue();
    return;
  }
  // Last, since listeners may run inside this call and must find the panel fully hidden.
  Report(false, panel);
}

// Shows a panel and does the bookkeeping that depends on its earlier state. Only a start from
// Hidden adds a history step and a report; `record` is false for Navigate, which stores its own
// step, and for going back.
bool PanelService::ShowInternal(Panel& panel, bool record) {
  Know(panel);
  Panel::State before = panel.state_;
  Begin(panel, true);
  if (before == Panel::State::Hiding) {
    // Shown again before it was gone: it never stopped being visible, so no new report.
    std::erase_if(shown_order_, [&](const Ref<Panel>& r) { return !r || r.get() == &panel; });
    // Moves to the end of the order, matching BringToFront, which has just put it on top.
    shown_order_.push_back(&panel);
  }
  if (before != Panel::State::Hidden) return before == Panel::State::Hiding;
  shown_order_.push_back(&panel);
  if (record) history_.push_back({{Ref<Panel>(&panel)}, {}});
  Report(true, panel);
  return true;
}

bool PanelService::ShowPanel(std::string_view name, std::string_view category) {
  Panel* panel = FindPanel(name, category);
  if (!panel) {
    Log::Warning("PanelService: no panel '" + std::string(name) + "' in category '" + std::string(category) + "' to show");
    return false;
  }
  return ShowPanel(*panel);
}

// True also when the panel is already on screen; false only for one being destroyed or a notice
// template.
bool PanelService::ShowPanel(Panel& panel) {
  if (panel.IsDestroying()) return false;
  if (panel.isNoticeTemplate()) {
    Log::Warning("PanelService: '" + panel.panelName() + "' is a notice template; show it with PushNotice");
    return false;
  }
  ShowInternal(panel, true);
  return true;
}

bool PanelService::HidePanel(std::string_view name, std::string_view category) {
  Panel* panel = FindPanel(name, category);
  if (!panel) {
    Log::Warning("PanelService: no panel '" + std::string(name) + "' in category '" + std::string(category) + "' to hide");
    return false;
  }
  return HidePanel(*panel);
}

bool PanelService::HidePanel(Panel& panel) {
  if (panel.IsDestroying()) return false;
  // It is no longer something the back key can take away.
  for (Step& step : history_) std::erase_if(step.shown, [&](const Ref<Panel>& r) { return !r || r.get() == &panel; });
  // A step with nothing left to hide is dropped along with its `hidden` list, so the back key will
  // not bring those panels back.
  std::erase_if(history_, [](const Step& s) { return s.shown.empty(); });
  Begin(panel, false);
  return true;
}

void PanelService::BringToFront(Panel& panel) {
  // The panel shown last is drawn over the others of its canvas (and so takes their touches):
  // it and its holders move to the end of their siblings, up to the canvas.
  for (Transform* t = &panel.transform(); t->parent() != nullptr; t = t->parent()) {
    const auto& siblings = t->parent()->children();
    // Skipped when already last, so the sibling order is touched only if it has to change.
    if (!siblings.empty() && siblings.back() != t) t->SetSiblingIndex(siblings.size() - 1);
    // Stops below the canvas: the order of the canvases themselves is left alone.
    if (t->parent()->gameObject().GetComponent<Canvas>() != nullptr) break;
  }
  engine_.System<UiSystem>().MarkDirty();
}

Panel* PanelService::TopmostPanel() {
  UiSystem& ui = engine_.System<UiSystem>();
  Panel* top = nullptr;
  int top_index = -1;
  for (Panel* p : VisiblePanels()) {
    const UiNode* node = ui.NodeOf(p->gameObject());
    const int index = node ? node->drawIndex : -1;
    // A tie goes to the panel later in VisiblePanels. One without a node counts as -1, so it is
    // returned only when no visible panel has a higher draw index.
    if (index >= top_index) {
      top = p;
      top_index = index;
    }
  }
  return top;
}

bool PanelService::IsCoveredByPanel(const GameObject& object) {
  UiSystem& ui = engine_.System<UiSystem>();
  const UiNode* node = ui.NodeOf(object);
  if (node == nullptr) return false;
  for (Panel* p : VisiblePanels()) {
    bool inside = false;
    // Walks up from the object to see whether this panel holds it; a panel does not cover its own
    // contents.
    for (const Transform* t = &object.transform(); t != nullptr && !inside; t = t->parent())
      inside = &t->gameObject() == &p->gameObject();
    if (inside) continue;
    bool backdrop = false;
    // Only graphics on the panel's own object count, not those of its children.
    for (UiGraphic* g : p->gameObject().GetComponents<UiGraphic>()) backdrop = backdrop || (g->enabled() && g->raycastTarget());
    const UiNode* panel_node = ui.NodeOf(p->gameObject());
    if (backdrop && panel_node != nullptr && panel_node->drawIndex > node->drawIndex) return true;
  }
  return false;
}

std::vector<Panel*> PanelService::VisiblePanels() const {
  std::vector<Panel*> out;
  // Panels visible since they were loaded (never shown through the service) come first.
  for (Panel* p : engine_.FindObjectsOfType<Panel>(true))
    if (!p->isNoticeTemplate() && p->IsVisible() && !Contains(shown_order_, p)) out.push_back(p);
  for (const Ref<Panel>& r : shown_order_)
    if (Panel* p = r.get(); p && p->IsVisible() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

bool PanelService::IsPanelVisible(std::string_view name, std::string_view category) const {
  Panel* p = FindPanel(name, category);
  return p && p->IsVisible();
}

void PanelService::Navigate(const std::vector<std::string>& hide, const std::vector<std::string>& show,
                            std::string_view category) {
  Step step;
  for (const std::string& name : hide) {
    Panel* p = FindPanel(name, category);
    if (!p) {
      Log::Warning("PanelService: no panel '" + name + "' in category '" + std::string(category) + "' to hide");
      continue;
    }
    // Noted before the hide changes it. Only panels that were visible are recorded, so going back
    // does not open one that was already closed.
    if (p->IsVisible()) step.hidden.push_back(p);
    HidePanel(*p);
  }
  for (const std::string& name : show) {
    Panel* p = FindPanel(name, category);
    if (!p) {
      Log::Warning("PanelService: no panel '" + name + "' in category '" + std::string(category) + "' to show");
      continue;
    }
    if (p->isNoticeTemplate()) continue;
    bool was_visible = p->IsVisible();
    ShowInternal(*p, false);
    if (!was_visible) step.shown.push_back(p);
  }
  // A step that newly showed nothing is not stored, so a navigation that only hides cannot be
  // undone with the back key.
  if (!step.shown.empty()) history_.push_back(std::move(step));
}

// --- reports -----------------------------------------------------------------------------------

void PanelService::Report(bool visible, const Panel& panel) {
  // Name and category are copied into the report, so it can still be read if the panel is
  // destroyed before delivery.
  reports_.push_back({visible, {panel.panelName(), panel.category(), Ref<Panel>(const_cast<Panel*>(&panel))}});
  Deliver();
}

void PanelService::Deliver() {
  // Reports raised by a listener wait for the current one to finish: listeners see them in order.
  if (delivering_) return;
  // While this is set, nested calls only add to reports_, and this loop picks them up. If a
  // listener of panel A's report hides panel B at once, B's report goes out after A's.
  delivering_ = true;
  while (!reports_.empty()) {
    Pending next = std::move(reports_.front());
    reports_.pop_front();
    (next.visible ? OnPanelVisible : OnPanelHidden).Raise(next.report);
  }
  delivering_ = false;
}

// --- back key ----------------------------------------------------------------------------------

bool PanelService::HandleBackKey() {
  if (!BackKeyUnlocked()) return false;
  while (!history_.empty()) {
    // Taken out of history_ before anything is hidden, because HidePanel edits history_ and would
    // remove panels from this very step.
    Step step = std::move(history_.back());
    history_.pop_back();
    std::vector<Panel*> to_hide;
    for (const Ref<Panel>& r : step.shown)
      if (Panel* p = r.get(); p && p->IsVisible() && p->hideOnBack()) to_hide.push_back(p);
    if (to_hide.empty()) continue;  // nothing of that step is left on screen
    for (Panel* p : to_hide) HidePanel(*p);
    // Shown without recording; otherwise going back would itself become a step to undo.
    for (const Ref<Panel>& r : step.hidden)
      if (Panel* p = r.get()) ShowInternal(*p, false);
    return true;
  }
  return false;
}

// --- notices -----------------------------------------------------------------------------------

Panel* PanelService::FindTemplate(std::string_view name) const {
  Panel* found = nullptr;
  for (Panel* p : engine_.FindObjectsOfType<Panel>(true))
    if (p->isNoticeTemplate() && p->panelName() == name) found = p;
  return found;
}

// Fills the template and starts it through Begin, so a notice enters neither the show order nor
// the back history. If the template is already on screen, its content changes in place without a
// new animation.
void PanelService::ShowNotice(Panel& panel, NoticeInfo info, float lifetime, bool queued) {
  if (Text* t = panel.titleText()) t->SetText(info.title);
  if (Text* t = panel.messageText()) t->SetText(info.message);
  if (UiImage* icon = panel.iconImage()) {
    icon->SetSprite(info.icon);
    // An icon without a picture is switched off, unless it sits on the panel's own object, where
    // that would switch off the whole notice.
    if (&icon->gameObject() != &panel.gameObject()) icon->gameObject().SetActive(icon->HasPicture());
  }
  // An absolute time on the unscaled clock: a lifetime of 3 at time 12.5 gives 15.5, and -1 means
  // no expiry.
  double hide_at = lifetime > 0 ? Now() + lifetime : -1;
  auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.panel.get() == &panel; });
  if (it == live_.end()) {
    live_.push_back({std::move(info), queued, &panel, hide_at, false});
  } else {
    *it = {std::move(info), queued, &panel, hide_at, false};  // the template shows the newer notice
  }
  Begin(panel, true);
}

bool PanelService::PushNotice(std::string_view template_name, float lifetime, bool queued, std::string_view title,
                              std::string_view message, std::string_view icon) {
  Panel* panel = FindTemplate(template_name);
  if (!panel) {
    Log::Warning("PanelService: no notice template '" + std::string(template_name) + "'");
    return false;
  }
  if (!std::isfinite(lifetime)) {
    Log::Warning("PanelService: notice '" + std::string(template_name) + "' has no valid lifetime; it stays until dismissed");
    lifetime = 0;
  }
  NoticeInfo info{std::string(template_name), std::string(title), std::string(message), std::string(icon)};
  if (queued) {
    // Even a queued notice may appear within this call, when nothing holds the queue up. The
    // result is true whether it is shown or waiting.
    queue_.push_back({std::move(info), lifetime});
    PumpQueue();
  } else {
    ShowNotice(*panel, std::move(info), lifetime, false);
  }
  return true;
}

// Shows at most one waiting notice, strictly in order: if the first one's template is busy, those
// behind it wait too, even when their own templates are free.
void PanelService::PumpQueue() {
  // Entries whose panel was destroyed are removed first, or a lost queued notice would block the
  // queue for good.
  std::erase_if(live_, [](const Live& l) { return !l.panel; });
  while (!queue_.empty()) {
    // One queued notice at a time: the next one waits until the previous one is gone.
    if (std::any_of(live_.begin(), live_.end(), [](const Live& l) { return l.queued; })) return;
    Panel* panel = FindTemplate(queue_.front().info.templateName);
    if (!panel) {
      Log::Warning("PanelService: notice template '" + queue_.front().info.templateName + "' is gone; notice dropped");
      queue_.pop_front();
      continue;
    }
    if (std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.panel.get() == panel; })) return;
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    ShowNotice(*panel, std::move(next.info), next.lifetime, true);
    return;
  }
}

bool PanelService::DismissNotice(std::string_view template_name) {
  for (Live& l : live_) {
    if (l.leaving || l.info.templateName != template_name || !l.panel) continue;
    // Set before Begin, which with a hide duration of 0 runs Finish at once and erases this entry
    // from live_. For the same reason the loop is left right after, without touching `l` again.
    l.leaving = true;
    Begin(*l.panel, false);  // discarded when the hide animation ends (Finish)
    return true;
  }
  return false;
}

std::vector<NoticeInfo> PanelService::LiveNotices() const {
  std::vector<NoticeInfo> out;
  for (const Live& l : live_)
    if (!l.leaving && l.panel) out.push_back(l.info);
  return out;
}

// --- sounds ------------------------------------------------------------------------------------

void PanelService::PlayUiSound(std::string_view name) {
  if (name.empty()) {
    Log::Warning("PanelService: PlayUiSound without a sound name");
    return;
  }
  // Recorded even when no player is installed; beyond kMaxSoundRequests the oldest request is
  // dropped.
  sound_requests_.push_back({std::string(name), ui_sound_volume_});
  if (sound_requests_.size() > kMaxSoundRequests) sound_requests_.pop_front();
  if (sound_player_) sound_player_(name, ui_sound_volume_);
}

void PanelService::SetUiSoundVolume(float volume) {
  // Infinite values are refused as well, and the previous volume stays.
  if (!std::isfinite(volume)) {
    Log::Warning("PanelService: refused an interface sound volume that is not a number");
    return;
  }
  ui_sound_volume_ = Clamp01(volume);
}

// --- level buttons -----------------------------------------------------------------------------

void PanelService::Deselect() {
  if (PanelButton* b = selected_.get()) {
    b->selected_ = false;
    // The pulse may have left the button enlarged, so its resting scale is put back.
    b->transform().SetLocalScale(b->base_scale_);
    engine_.System<UiSystem>().MarkDirty();
  }
  selected_ = nullptr;
}

void PanelService::SetLevelButtonSelected(PanelButton* button, bool on) {
  if (button == nullptr || button->IsDestroying()) return;
  if (!on) {
    if (selected_.get() == button) Deselect();
    button->selected_ = false;
    return;
  }
  // Selecting the same button again must not restart its pulse, nor read base_scale_ from a button
  // in mid-pulse.
  if (selected_.get() == button) return;
  Deselect();
  selected_ = button;
  button->selected_ = true;
  button->base_scale_ = button->transform().localScale();
  button->selected_since_ = Now();
}

// --- the frame ---------------------------------------------------------------------------------

void PanelService::OnInput() {
  if (engine_.System<Input>().BackKeyPressed()) HandleBackKey();
}

// Works in a fixed order: animations, panels switched off from outside, notices whose time is up,
// the notice queue, then the button pulse.
void PanelService::OnUpdate() {
  const float dt = static_cast<float>(engine_.time().unscaledDeltaTime());
  // A copy, because Finish can reach listeners that show or hide other panels and so add to
  // animating_.
  std::vector<Ref<Panel>> running = animating_;
  for (const Ref<Panel>& r : running) {
    Panel* p = r.get();
    if (!p) continue;
    if (p->state_ == Panel::State::Showing) {
      // A duration of 0 completes in one frame; otherwise a frame of 0.02 s with a duration of 0.2
      // s adds 0.1.
      p->progress_ += p->showDuration() > 0 ? dt / p->showDuration() : 1;
      if (p->progress_ >= 1) {
        p->progress_ = 1;
        p->state_ = Panel::State::Visible;
      }
      Apply(*p);
    } else if (p->state_ == Panel::State::Hiding) {
      p->progress_ -= p->hideDuration() > 0 ? dt / p->hideDuration() : 1;
      if (p->progress_ <= 0) Finish(*p);
      else Apply(*p);
    }
  }
  std::erase_if(animating_, [](const Ref<Panel>& r) {
    return !r || (r->state_ != Panel::State::Showing && r->state_ != Panel::State::Hiding);
  });

  // A panel switched off by hand is gone all the same: the report keeps the game's table right.
  std::vector<Ref<Panel>> shown = shown_order_;
  for (const Ref<Panel>& r : shown)
    if (Panel* p = r.get(); p && p->state_ != Panel::State::Hidden && !p->gameObject().activeSelf()) {
      // These panels never passed through Begin's hide branch, so the lock they hold is released
      // here.
      if (p->holds_lock_) {
        UnlockBackKey();
        p->holds_lock_ = false;
      }
      Finish(*p);
    }

  // Gathered first, since Finish erases from live_ and may start a queued notice that adds to it.
  std::vector<Ref<Panel>> notices;
  for (const Live& l : live_)
    if (l.panel && l.panel->state_ != Panel::State::Hidden && !l.panel->gameObject().activeSelf()) notices.push_back(l.panel);
  for (const Ref<Panel>& r : notices)
    if (Panel* p = r.get()) Finish(*p);

  const double now = Now();
  std::vector<Ref<Panel>> expiring;
  // The small margin keeps rounding in the time sum from holding a notice one frame longer. Begin
  // waits for the second loop, as it can erase from live_.
  for (Live& l : live_)
    if (!l.leaving && l.panel && l.hide_at >= 0 && now + 1e-9 >= l.hide_at) {
      l.leaving = true;
      expiring.push_back(l.panel);
    }
  for (const Ref<Panel>& r : expiring)
    if (Panel* p = r.get()) Begin(*p, false);
  PumpQueue();

  if (PanelButton* b = selected_.get()) {
    double phase = (now - b->selected_since_) / kPulsePeriod;
    // A raised cosine over the fraction of the period: the factor is 1 at phase 0, 1.04 at 0.25,
    // 1.08 at 0.5, and back to 1 at the end, so the loop has no jump.
    float s = 1 + kPulseGrowth * 0.5f * (1 - static_cast<float>(std::cos(2 * kPi * (phase - std::floor(phase)))));
    b->transform().SetLocalScale(b->base_scale_ * s);
    engine_.System<UiSystem>().MarkDirty();
  }
}

void PanelService::OnEndFrame() {
  // Sends the reports that OnObjectDestroyed could only queue.
  Deliver();
  PumpQueue();
}

// Settles what a destroyed panel still owes: its back-key lock, which would otherwise stay
// counted, and its hidden report. Panels the service never handled, or already hidden, are passed
// over.
void PanelService::OnObjectDestroyed(GameObject& object) {
  for (const auto& c : object.components()) {
    auto* panel = dynamic_cast<Panel*>(c.get());
    if (!panel || !panel->known_ || panel->state_ == Panel::State::Hidden) continue;
    if (panel->holds_lock_) {
      UnlockBackKey();
      panel->holds_lock_ = false;
    }
    panel->state_ = Panel::State::Hidden;
    // A panel that goes with its scene while shown is hidden for the game too; the report waits
    // for the end of the frame, when nothing is being deleted.
    if (!panel->isNoticeTemplate()) reports_.push_back({false, {panel->panelName(), panel->category(), {}}});
  }
}

}  // namespace vx
