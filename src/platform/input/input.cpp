/*
 * Turns raw device events into input state that holds still for a whole frame. The feed methods,
 * called between frames, mostly fill queues and flags, and OnFrameStart moves these into the state
 * that the getters read. Axis values, screen size and orientation are written at once instead; for
 * the screen, only the change event waits for the frame start. Accepted events other than text
 * also go to Record, so Feed can play them back later. Muting works through Dropped(), which turns
 * away device calls but lets through those made inside Feed.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace vx {

void Input::FeedTouch(TouchPhase phase, Vec2 position, int finger_id) {
  if (Dropped()) {
    muted_queued_.push_back({phase, position, finger_id});  // for the controls over a replay
    return;
  }
  Record({InputEvent::Kind::Touch, static_cast<std::uint8_t>(phase), finger_id, position.x, position.y});
  queued_.push_back({phase, position, finger_id});
}

// Unlike touches and Escape, a back press has no muted channel: while muted it is lost.
void Input::FeedBackKey() {
  if (Dropped()) return;
  Record({InputEvent::Kind::Back});
  back_queued_ = true;
}

void Input::FeedEscapeKey() {
  if (Dropped()) {
    muted_escape_queued_ = true;
    return;
  }
  Record({InputEvent::Kind::Escape});
  escape_queued_ = true;
}

void Input::FeedButton(InputButton button, bool down) {
  if (Dropped()) return;
  // Feed casts a recorded byte straight to the enum, so this check keeps a bad code from indexing
  // past the button arrays.
  if (button >= InputButton::kCount) return;
  Record({InputEvent::Kind::Button, static_cast<std::uint8_t>(button), 0, down ? 1.0f : 0.0f});
  // A press and release between two frames still counts as a press in the next one.
  if (down) queued_down_[Index(button)] = true;
  else queued_up_[Index(button)] = true;
}

void Input::FeedAxis(InputAxis axis, float value) {
  if (Dropped()) return;
  // Clamping would let NaN through, so non-finite values are refused first and the axis keeps its
  // last value. A finite 1.7 is stored as 1.0.
  if (axis >= InputAxis::kCount || !std::isfinite(value)) return;
  value = std::clamp(value, -1.0f, 1.0f);
  Record({InputEvent::Kind::Axis, static_cast<std::uint8_t>(axis), 0, value});
  axes_[static_cast<size_t>(axis)] = value;
}

void Input::FeedText(std::string_view utf8) {
  if (Dropped() || utf8.empty()) return;
  queued_text_.push_back({TextEvent::Kind::Text, std::string(utf8)});
}

void Input::FeedComposition(std::string_view utf8, int cursor) {
  if (Dropped()) return;
  // Empty text is queued here, unlike in FeedText, because it tells the field that the composition
  // ended. Enter only fills the unused key slot.
  queued_text_.push_back({TextEvent::Kind::Composition, std::string(utf8), TextKey::Enter, std::max(cursor, 0)});
}

void Input::FeedTextKey(TextKey key) {
  if (Dropped() || key > TextKey::Escape) return;
  queued_text_.push_back({TextEvent::Kind::Key, {}, key});
}

bool Input::AnyButtonPressed() const {
  return std::any_of(pressed_.begin(), pressed_.end(), [](bool b) { return b; });
}

void Input::Feed(const InputEvent& e) {
  // Lifts the mute for the calls below. Each case must leave by break: a return would keep the
  // flag set, and device input would then pass while muted.
  feeding_ = true;
  switch (e.kind) {
    case InputEvent::Kind::Touch:
      if (e.code <= static_cast<std::uint8_t>(TouchPhase::Canceled))
        FeedTouch(static_cast<TouchPhase>(e.code), {e.x, e.y}, e.finger);
      break;
    case InputEvent::Kind::Back: FeedBackKey(); break;
    case InputEvent::Kind::Escape: FeedEscapeKey(); break;
    case InputEvent::Kind::Screen: FeedScreen(static_cast<int>(e.x), static_cast<int>(e.y)); break;
    case InputEvent::Kind::Orientation:
      if (e.code <= static_cast<std::uint8_t>(ScreenOrientation::LandscapeRight))
        FeedOrientation(static_cast<ScreenOrientation>(e.code));
      break;
    case InputEvent::Kind::Button: FeedButton(static_cast<InputButton>(e.code), e.x != 0); break;
    case InputEvent::Kind::Axis: FeedAxis(static_cast<InputAxis>(e.code), e.x); break;
  }
  feeding_ = false;
}

void Input::FeedMouseButton(bool pressed, Vec2 position) {
  // A repeated press becomes a move, since a second Began would wait in the queue until the finger
  // lifts; a repeated release is ignored.
  if (pressed == mouse_down_) {
    if (pressed) FeedTouch(TouchPhase::Moved, position, kMouseFingerId);
    return;
  }
  mouse_down_ = pressed;
  FeedTouch(pressed ? TouchPhase::Began : TouchPhase::Ended, position, kMouseFingerId);
}

void Input::FeedMouseMove(Vec2 position) {
  if (mouse_down_) FeedTouch(TouchPhase::Moved, position, kMouseFingerId);
}

void Input::CancelTouches() {
  // Collected first because FeedTouch may append to queued_, which would invalidate an iterator
  // walking it. Fingers whose Began is still queued count too.
  std::vector<int> fingers;
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) fingers.push_back(t.fingerId);
  for (const Event& e : queued_)
    if (e.phase == TouchPhase::Began && std::find(fingers.begin(), fingers.end(), e.finger) == fingers.end())
      fingers.push_back(e.finger);
  for (int finger : fingers) {
    // The newest queued position wins over the one shown last frame, so the cancel itself adds no
    // jump.
    Vec2 where;
    for (const Touch& t : touches_)
      if (t.fingerId == finger) where = t.position;
    for (const Event& e : queued_)
      if (e.finger == finger) where = e.position;
    FeedTouch(TouchPhase::Canceled, where, finger);
  }
  mouse_down_ = false;
}

void Input::FeedScreen(int width, int height) {
  if (width <= 0 || height <= 0) return;
  Record({InputEvent::Kind::Screen, 0, 0, static_cast<float>(width), static_cast<float>(height)});
  // A square screen counts as Portrait. An orientation set earlier is overwritten here, so
  // FeedOrientation has to come after FeedScreen.
  ScreenOrientation orientation =
      width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  if (width != width_ || height != height_ || orientation != orientation_) screen_changed_ = true;
  width_ = width;
  height_ = height;
  orientation_ = orientation;
}

void Input::FeedOrientation(ScreenOrientation orientation) {
  if (Dropped()) return;
  Record({InputEvent::Kind::Orientation, static_cast<std::uint8_t>(orientation)});
  if (orientation != orientation_) screen_changed_ = true;
  orientation_ = orientation;
}

void Input::SetMuted(bool muted) {
  // Without this return, repeating the current setting would throw away muted touches still in
  // progress.
  if (muted == muted_) return;
  muted_ = muted;
  // The device's own channel starts and ends empty.
  muted_queued_.clear();
  muted_touches_.clear();
  muted_escape_queued_ = muted_escape_pressed_ = false;
}

void Input::BuildTouches(std::deque<Event>& queued, std::vector<Touch>& touches) {
  // Fingers that ended last frame are gone; the others are stationary until an event moves them.
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<int> began_now;
  // Stopping early leaves that event and all behind it, other fingers' included, for the next
  // frame, which preserves their order. With Began, Moved, Ended queued for one finger, the first
  // frame shows Began and the second applies both others, showing Ended with the full movement.
  while (!queued.empty()) {
    Event e = queued.front();
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    bool began_this_frame = std::find(began_now.begin(), began_now.end(), e.finger) != began_now.end();
    if (e.phase == TouchPhase::Began) {
      if (it != touches.end()) break;  // the finger is still down: the new contact waits a frame
      touches.push_back({e.finger, e.position, {}, TouchPhase::Began});
      began_now.push_back(e.finger);
    } else if (it == touches.end()) {
      // a move or end for a finger that never began is dropped
    } else if (began_this_frame) {
      // A contact shows where it began for one whole frame (a quick swipe must start on the ball it
      // touched); its moves and its end arrive from the next frame on.
      break;
    } else {
      // Deltas add up over the frame: moves from x 10 to 14 and then 20 give 10, not 6.
      it->deltaPosition = it->deltaPosition + (e.position - it->position);
      it->position = e.position;
      it->phase = e.phase == TouchPhase::Stationary ? TouchPhase::Moved : e.phase;
    }
    queued.pop_front();
  }
}

void Input::OnFrameStart() {
  if (recorder_) {
    recorder_(engine_.time().unscaledDeltaTime(), fed_);
    fed_.clear();
  }
  for (size_t i = 0; i < kButtons; ++i) {
    // Needs last frame's held_, so it comes before the update below. A repeated down on a held
    // button is therefore no new press.
    pressed_[i] = queued_down_[i] && !held_[i];
    held_[i] = queued_down_[i] || (held_[i] && !queued_up_[i]);
    if (queued_down_[i] && queued_up_[i]) held_[i] = false;  // pressed and let go within the frame
    queued_down_[i] = queued_up_[i] = false;
  }
  BuildTouches(queued_, touches_);
  BuildTouches(muted_queued_, muted_touches_);
  muted_escape_pressed_ = muted_escape_queued_;
  muted_escape_queued_ = false;
  // The swap hands over this frame's events; the clear then drops last frame's, which landed in
  // the queue.
  text_events_.swap(queued_text_);
  queued_text_.clear();
  back_pressed_ = back_queued_;
  back_queued_ = false;
  escape_pressed_ = escape_queued_;
  escape_queued_ = false;
  if (screen_changed_) {
    // Cleared before raising, so a size change fed by a handler is announced next frame instead of
    // being lost. Raising last lets handlers see the finished input state.
    screen_changed_ = false;
    OnScreenChanged.Raise();
  }
}

}  // namespace vx
