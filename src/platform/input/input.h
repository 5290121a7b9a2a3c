#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace vx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

/// Keys of a keyboard and buttons of a game controller, named by what they do in the game; the
/// device maps its keys and buttons onto them.
enum class InputButton : std::uint8_t {
  Left, Right, Up, Down,         ///< arrows, d-pad: aim in play, move the focus in menus
  Shoot,                         ///< Space: shoots in play
  Confirm,                       ///< Enter, controller A: uses the focused control (shoots in play)
  Next, Previous,                ///< Tab, Shift+Tab: the next or previous control
  StrengthUp, StrengthDown,      ///< + and -, Page Up and Page Down: the force slider
  Pause,                         ///< P, controller Start
  Color1, Color2, Color3, Color4,///< number keys 1 to 4: blue, yellow, green, red
  ColorPrevious, ColorNext,      ///< controller shoulders
  kCount
};
/// Analog controls of a game controller: the left stick (-1 to 1, up is +1) and a trigger (0 to 1).
enum class InputAxis : std::uint8_t { AimX, AimY, Strength, kCount };

/// The keys that edit a text field while one has the keyboard (see Input::SetTextEntry).
enum class TextKey : std::uint8_t { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

/// What the keyboard did to the text field that has it, in the order it happened.
struct TextEvent {
  enum class Kind : std::uint8_t {
    Text,         ///< committed text: typed, composed and confirmed, or pasted (UTF-8)
    Composition,  ///< text an input method is composing, not yet committed ("" when it ends)
    Key           ///< an editing key
  };
  Kind kind = Kind::Text;
  std::string text;
  TextKey key = TextKey::Enter;
  int cursor = 0;  ///< the caret inside a composition, in code points
  bool operator==(const TextEvent&) const = default;
};

/// One event as a device fed it, before it became this frame's state: what a replay records and
/// feeds back.
struct InputEvent {
  enum class Kind : std::uint8_t { Touch, Back, Screen, Orientation, Button, Axis, Escape };
  Kind kind = Kind::Touch;
  std::uint8_t code = 0;  ///< touch phase, orientation, button or axis
  std::int32_t finger = 0;
  float x = 0, y = 0;     ///< touch position; screen width and height; button 1/0; axis value
  bool operator==(const InputEvent&) const = default;
};

/// One finger in the current frame. Positions are pixels with the origin at the bottom left.
struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

/// Touches, the back key and the screen, as the device reported them for this frame.
/// Devices (and tests) feed raw events; the engine turns them into this frame's state.
/// A touch lasts from its Began frame to its Ended (or Canceled) frame; in between it is Moved in
/// the frames it moved and Stationary in the others. A touch that begins and ends before a frame
/// runs still shows its Began frame, and ends in the next one.
class Input : public EngineSystem {
 public:
  explicit Input(Engine& engine) : engine_(engine) {}

  /// The finger the mouse acts as: the left button held down is one finger on the screen.
  static constexpr int kMouseFingerId = 0;

  /// This frame's touches, in finger order of first contact.
  const std::vector<Touch>& GetTouches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// True in the frame the back key was pressed (the phone's back key).
  bool BackKeyPressed() const { return back_pressed_; }
  /// True in the frame the desktop keyboard's Escape key was pressed.
  bool EscapeKeyPressed() const { return escape_pressed_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  ScreenOrientation orientation() const { return orientation_; }
  /// Raised (in the input phase) when the size or orientation changes.
  EventList<> OnScreenChanged;

  // --- fed by the device ---
  /// A finger event; events of one frame are applied at the next input phase.
  void FeedTouch(TouchPhase phase, Vec2 position, int finger_id = 0);
  void FeedBackKey();
  void FeedEscapeKey();
  /// New screen size; the orientation follows from it unless set explicitly after.
  void FeedScreen(int width, int height);
  void FeedOrientation(ScreenOrientation orientation);
  /// The mouse as one finger: pressing begins a touch, moving while pressed moves it, releasing
  /// ends it; moves with the button up are ignored. Positions as for touches (bottom left).
  void FeedMouseButton(bool pressed, Vec2 position);
  void FeedMouseMove(Vec2 position);
  bool mouseButtonHeld() const { return mouse_down_; }
  /// Ends every finger down (and the mouse touch) with Canceled, e.g. when the window loses focus.
  void CancelTouches();
  /// A point from a window whose origin is at the top left, turned to this screen's bottom left.
  Vec2 FromTopLeft(Vec2 top_left) const { return {top_left.x, static_cast<float>(height_) - top_left.y}; }

  // --- keyboard and game controllers ---
  void FeedButton(InputButton button, bool down);
  void FeedAxis(InputAxis axis, float value);
  bool ButtonHeld(InputButton button) const { return held_[Index(button)]; }
  /// True in the frame the button went down.
  bool ButtonPressed(InputButton button) const { return pressed_[Index(button)]; }
  float Axis(InputAxis axis) const { return axes_[static_cast<size_t>(axis)]; }
  /// A key or button was used in this frame (menus then show which control has the focus).
  bool AnyButtonPressed() const;
  /// Game controllers plugged in now (the device keeps the count).
  int controllerCount() const { return controllers_; }
  void SetControllerCount(int count) { controllers_ = count; }

  // --- text entry ---
  /// Set by the interface while a text field has the keyboard. Devices read it: while it is on,
  /// the keyboard types (FeedText, FeedComposition, FeedTextKey) instead of feeding the game's
  /// buttons and the Escape key, so Space, the numbers and the arrows go to the field, not to play.
  void SetTextEntry(bool on) { text_entry_ = on; }
  bool textEntry() const { return text_entry_; }
  /// Committed text (typed, composed and confirmed, or pasted), UTF-8.
  void FeedText(std::string_view utf8);
  /// The text an input method is composing and its caret ("" when the composition ends).
  void FeedComposition(std::string_view utf8, int cursor);
  void FeedTextKey(TextKey key);
  /// What the keyboard did in this frame, in order. Typing is not recorded for replays: it
  /// never reaches play.
  const std::vector<TextEvent>& TextEvents() const { return text_events_; }

  // --- recording and playing back ---
  /// Called at the start of every frame with the frame's real duration and the events fed since
  /// the last frame, before they are applied (an empty function stops recording).
  using Recorder = std::function<void(double frame_seconds, const std::vector<InputEvent>& events)>;
  void SetRecorder(Recorder recorder) {
    recorder_ = std::move(recorder);
    fed_.clear();
  }
  /// Feeds a recorded event as the device once did.
  void Feed(const InputEvent& event);
  /// While muted the device's touches, keys and buttons are dropped (a replay watched in the
  /// running game gets only the recorded ones through Feed); the screen size still follows it.
  /// The device's touches and Escape go to a channel of their own meanwhile, which only the
  /// controls over the replay read (GetMutedTouches, MutedEscapePressed).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  /// While muted: this frame's touches of the device itself (the recorded ones are GetTouches).
  const std::vector<Touch>& GetMutedTouches() const { return muted_touches_; }
  bool MutedEscapePressed() const { return muted_escape_pressed_; }

  /// Builds this frame's state from the fed events, first in every frame.
  void OnFrameStart() override;

 private:
  struct Event {
    TouchPhase phase;
    Vec2 position;
    int finger;
  };
  static size_t Index(InputButton b) { return static_cast<size_t>(b); }
  /// One frame of a channel's touches from its queued events (see the class comment).
  static void BuildTouches(std::deque<Event>& queued, std::vector<Touch>& touches);
  void Record(const InputEvent& event) {
    if (recorder_) fed_.push_back(event);
  }
  bool Dropped() const { return muted_ && !feeding_; }
  static constexpr size_t kButtons = static_cast<size_t>(InputButton::kCount);
  Engine& engine_;
  std::deque<Event> queued_;
  std::array<bool, kButtons> held_{}, pressed_{}, queued_down_{}, queued_up_{};
  std::array<float, static_cast<size_t>(InputAxis::kCount)> axes_{};
  int controllers_ = 0;
  Recorder recorder_;
  std::vector<InputEvent> fed_;
  bool muted_ = false, feeding_ = false;
  std::vector<Touch> touches_;
  bool back_queued_ = false, back_pressed_ = false;
  bool escape_queued_ = false, escape_pressed_ = false;
  std::deque<Event> muted_queued_;
  std::vector<Touch> muted_touches_;
  bool muted_escape_queued_ = false, muted_escape_pressed_ = false;
  bool mouse_down_ = false;
  bool text_entry_ = false;
  std::vector<TextEvent> queued_text_, text_events_;
  int width_ = 768, height_ = 1024;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  bool screen_changed_ = false;
};

}  // namespace vx
