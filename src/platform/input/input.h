#pragma once
#include <deque>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace vx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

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
  explicit Input(Engine&) {}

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
  void FeedBackKey() { back_queued_ = true; }
  void FeedEscapeKey() { escape_queued_ = true; }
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

  /// Builds this frame's state from the fed events, first in every frame.
  void OnFrameStart() override;

 private:
  struct Event {
    TouchPhase phase;
    Vec2 position;
    int finger;
  };
  std::deque<Event> queued_;
  std::vector<Touch> touches_;
  bool back_queued_ = false, back_pressed_ = false;
  bool escape_queued_ = false, escape_pressed_ = false;
  bool mouse_down_ = false;
  int width_ = 768, height_ = 1024;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  bool screen_changed_ = false;
};

}  // namespace vx
