#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/core/math.h"

union SDL_Event;

namespace vx {

class Input;

/// Turns SDL events into the engine's input: the left mouse button as the mouse finger (press,
/// drag, release as Began, Moved, Ended), touch-screen fingers as fingers 1 and up, the Android
/// back key as the back key, Escape as the desktop's escape key, display rotations as orientation changes (the device feeds
/// window size changes itself, from the drawable size). Positions become
/// drawable pixels with the origin at the bottom left.
/// Keys and game controllers become the input's buttons and axes (see InputButton): arrows, Space,
/// Enter, Tab (with Shift: back), + and - or Page Up and Down, P, 1 to 4; a controller's d-pad, A,
/// B (the back key), Start, shoulders, left stick and right trigger. Controllers are opened as
/// they are plugged in and closed, with their buttons let go, when they are pulled out.
/// While a text field has the keyboard (Input::textEntry), the keyboard types instead: SDL's text
/// and editing (input method) events become text and compositions, Backspace, Delete, the
/// arrows, Home, End, Enter and Escape edit (held keys repeat), Ctrl+V and Shift+Insert paste
/// the clipboard's text, and no other key reaches the game.
class SdlInputMapper {
 public:
  SdlInputMapper() = default;
  ~SdlInputMapper();
  SdlInputMapper(const SdlInputMapper&) = delete;
  SdlInputMapper& operator=(const SdlInputMapper&) = delete;
  enum class Result { Handled, Ignored, Quit };

  /// Window size in points and drawable size in pixels (they differ on high-DPI screens).
  void SetSizes(int window_width, int window_height, int pixel_width, int pixel_height);
  /// Feeds one event to the input; Quit for the window's close request (and SIGTERM).
  Result Handle(const SDL_Event& event, Input& input);

  /// First finger number given to touch-screen fingers (the mouse is finger 0).
  static constexpr int kFirstTouchFinger = 1;
  /// Stick positions nearer the centre than this count as the centre.
  static constexpr float kStickDeadZone = 0.2f;
  int controllerCount() const { return static_cast<int>(controllers_.size()); }
  /// Where a paste comes from (the system clipboard unless set).
  void SetClipboardReader(std::function<std::string()> reader) { clipboard_ = std::move(reader); }
  /// Engine pixels (origin bottom left) as a window rectangle in points (origin top left), for
  /// the input method's candidate window: x, y, width, height.
  void ToWindowRect(const Rect& pixels, int out[4]) const;

 private:
  Vec2 FromWindowPoint(int x, int y) const;
  Vec2 FromNormalized(float x, float y) const;
  int FingerFor(std::int64_t sdl_finger, bool create);
  void ControllerAdded(int device_index, Input& input);
  void ControllerRemoved(std::int32_t instance, Input& input);
  Result HandleTyping(const SDL_Event& event, Input& input);

  int window_w_ = 1, window_h_ = 1, pixel_w_ = 1, pixel_h_ = 1;
  std::map<std::int64_t, int> fingers_;
  std::map<std::int32_t, void*> controllers_;  // SDL_GameController by joystick instance
  std::function<std::string()> clipboard_;
};

}  // namespace vx
