#pragma once
#include <map>
#include <string_view>

#include "platform/core/math.h"

namespace vx {

class Input;

/// Turns the page's pointer and key events into the engine's input, as the desktop's mouse and
/// keys: a mouse pointer (its main button) is the mouse finger, each touch or pen pointer a
/// finger of its own (1 and up, the lowest free number, as on a phone); positions arrive in CSS
/// pixels from the canvas's top left and become drawable pixels from the bottom left. Keys are
/// named as the browser's KeyboardEvent.key names them; Escape is the desktop's Escape. While a
/// text field has the keyboard (Input::textEntry), keys going down edit it instead (Backspace,
/// Delete, the arrows Left and Right, Home, End, Enter, Escape; Tab leaves the field), and the
/// page's text input brings the typed and composed text.
class WebInputMapper {
 public:
  enum class Phase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

  /// The canvas's size in CSS pixels and in drawable pixels.
  void SetSizes(double css_width, double css_height, int pixel_width, int pixel_height);
  /// One pointer event; false when it is not one the game takes (a move of a pointer not down).
  bool Pointer(Phase phase, int pointer_id, bool is_mouse, double css_x, double css_y, Input& input);
  /// One key going down or up; false for keys the game does not use.
  bool Key(std::string_view key, bool down, bool shift, Input& input);
  /// Committed text (typed, composed and confirmed, pasted: line breaks and tabs become
  /// spaces); false when no field has the keyboard (text from after it let go).
  bool Text(std::string_view utf8, Input& input);
  /// An input method's text being composed, its caret in code points ("" ends it).
  bool Composition(std::string_view utf8, int cursor, Input& input);
  /// A field's rectangle in drawable pixels (origin bottom left) in the canvas's CSS pixels
  /// (origin top left), where the page puts its text input.
  Rect ToCss(const Rect& pixels) const;
  /// The pointers down end as canceled (the page hidden, the focus lost).
  void CancelAll(Input& input);

  static constexpr int kFirstTouchFinger = 1;
  int pointersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  Vec2 ToPixels(double css_x, double css_y) const;
  bool TypingKey(std::string_view key, bool shift, Input& input);
  int FingerFor(int pointer_id, bool is_mouse, bool create);

  double css_w_ = 1, css_h_ = 1;
  int pixel_w_ = 1, pixel_h_ = 1;
  std::map<int, int> fingers_;  // pointer id -> finger
};

}  // namespace vx
