#pragma once
// The panel service: named panels shown and hidden with animations, reports of what became
// visible or hidden, back-key lock and navigation history, notices, interface sounds, and the
// selected level button. Sections: panels, reports, back key, notices, sounds, level buttons.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_button.h"

namespace vx {

class Engine;
class GameObject;

/// A panel that became visible or hidden: its name and category (and the panel while it lives).
struct PanelReport {
  std::string name;
  std::string category;
  Ref<Panel> panel;
};

/// A notice on screen.
struct NoticeInfo {
  std::string templateName;
  std::string title;
  std::string message;
  std::string icon;
};

/// An interface sound asked for, with the volume it was asked at.
struct UiSoundRequest {
  std::string name;
  float volume = 1;
};

/// The engine system behind every menu, dialog and notice (engine.System<PanelService>()).
/// Panels are objects with a Panel component anywhere in the loaded scenes, found by name and
/// category. Animations and notice lifetimes count real time, so they run while the time scale is 0.
class PanelService : public EngineSystem {
 public:
  explicit PanelService(Engine& engine);
  ~PanelService() override;

  // --- panels ------------------------------------------------------------------------------
  /// Shows the panel (fade and scale in); nothing when it is already showing or shown. False (with a
  /// warning) when no panel of that name and category exists.
  bool ShowPanel(std::string_view name, std::string_view category);
  /// Hides the panel (fade and scale out, then its object is deactivated); nothing when hidden.
  bool HidePanel(std::string_view name, std::string_view category);
  bool ShowPanel(Panel& panel);
  bool HidePanel(Panel& panel);
  /// The panel of that name and category (the most recently created when several), or null.
  Panel* FindPanel(std::string_view name, std::string_view category) const;
  /// The visible panels (showing or shown, not notices), in the order they were shown.
  std::vector<Panel*> VisiblePanels() const;
  /// The visible panel drawn on top of the others (the higher canvas, then the later one in its
  /// canvas: a panel comes to the front of its canvas when it starts to show), or null. It is the
  /// one Escape and the keys' focus belong to.
  Panel* TopmostPanel();
  /// True when a visible panel drawn above the object (not one it is in) has a backdrop, a
  /// graphic of its own that takes touches: nothing below such a panel is for the player to use.
  bool IsCoveredByPanel(const GameObject& object);
  bool IsPanelVisible(std::string_view name, std::string_view category) const;
  /// One navigation step: hides, then shows, and remembers the step for the back key.
  void Navigate(const std::vector<std::string>& hide, const std::vector<std::string>& show, std::string_view category);

  // --- reports -----------------------------------------------------------------------------
  /// Raised when a panel starts to show (it is on screen from that frame).
  EventList<const PanelReport&> OnPanelVisible;
  /// Raised when a panel is gone: its hide animation ended, or it was destroyed while shown.
  EventList<const PanelReport&> OnPanelHidden;

  // --- back key ----------------------------------------------------------------------------
  void LockBackKey() { ++back_key_lock_; }
  /// Never below 0.
  void UnlockBackKey() {
    if (back_key_lock_ > 0) --back_key_lock_;
  }
  void ResetBackKeyLock() { back_key_lock_ = 0; }
  bool BackKeyUnlocked() const { return back_key_lock_ == 0; }
  int backKeyLockCount() const { return back_key_lock_; }
  /// What the device's back key does here: undo the last navigation step whose panels are still
  /// shown, only while the lock is 0. True when it went back.
  bool HandleBackKey();
  void ClearBackHistory() { history_.clear(); }
  size_t backHistorySize() const { return history_.size(); }

  // --- notices -----------------------------------------------------------------------------
  /// Shows a notice in the template panel of that name for `lifetime` seconds (0 or less: until
  /// dismissed). A queued notice waits until no queued notice is on screen and its template is
  /// free; a notice that is not queued shows at once, replacing what its template showed.
  /// False (with a warning) when there is no such template.
  bool PushNotice(std::string_view template_name, float lifetime, bool queued, std::string_view title,
                  std::string_view message, std::string_view icon);
  /// Hides the live notice of that template and discards it after its hide animation; false and
  /// nothing else when none is live.
  bool DismissNotice(std::string_view template_name);
  /// Notices on screen (not those on their way out), oldest first.
  std::vector<NoticeInfo> LiveNotices() const;
  size_t queuedNoticeCount() const { return queue_.size(); }

  // --- sounds ------------------------------------------------------------------------------
  using UiSoundPlayer = std::function<void(std::string_view name, float volume)>;
  /// Plays an interface sound by name through the player the audio set-up installs.
  void PlayUiSound(std::string_view name);
  /// 0 to 1 (clamped; NaN refused).
  void SetUiSoundVolume(float volume);
  float uiSoundVolume() const { return ui_sound_volume_; }
  void SetUiSoundPlayer(UiSoundPlayer player) { sound_player_ = std::move(player); }
  /// The latest requests (at most kMaxSoundRequests), oldest first.
  const std::deque<UiSoundRequest>& uiSoundRequests() const { return sound_requests_; }
  static constexpr size_t kMaxSoundRequests = 256;

  // --- level buttons -----------------------------------------------------------------------
  /// Selects (on) or deselects (off) a level button; at most one is selected, and selecting one
  /// deselects the previous one. The selected one pulses in a loop.
  void SetLevelButtonSelected(PanelButton* button, bool on);
  PanelButton* selectedLevelButton() const { return selected_.get(); }

  // --- the frame ---------------------------------------------------------------------------
  void OnInput() override;
  void OnUpdate() override;
  void OnEndFrame() override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  void BringToFront(Panel& panel);
  struct Step {
    std::vector<Ref<Panel>> shown;
    std::vector<Ref<Panel>> hidden;
  };
  struct Live {
    NoticeInfo info;
    bool queued = false;
    Ref<Panel> panel;
    double hide_at = -1;  // real time; below 0: until dismissed
    bool leaving = false;
  };
  void Know(Panel& panel);
  void Begin(Panel& panel, bool show);
  void Finish(Panel& panel);
  void Apply(Panel& panel);
  bool ShowInternal(Panel& panel, bool record);
  void Report(bool visible, const Panel& panel);
  void Deliver();
  Panel* FindTemplate(std::string_view name) const;
  void ShowNotice(Panel& panel, NoticeInfo info, float lifetime, bool queued);
  void PumpQueue();
  void Deselect();
  double Now() const;

  Engine& engine_;
  int back_key_lock_ = 0;
  std::vector<Step> history_;
  std::vector<Ref<Panel>> animating_;
  std::vector<Ref<Panel>> shown_order_;
  struct Pending {
    bool visible;
    PanelReport report;
  };
  std::deque<Pending> reports_;
  bool delivering_ = false;
  std::vector<Live> live_;
  struct Queued {
    NoticeInfo info;
    float lifetime;
  };
  std::deque<Queued> queue_;
  float ui_sound_volume_ = 1;
  UiSoundPlayer sound_player_;
  std::deque<UiSoundRequest> sound_requests_;
  Ref<PanelButton> selected_;
};

}  // namespace vx
