#pragma once

namespace vx {

struct ConsoleContext;

/// The console's interface commands: find, tap, get, panels, notices, type, toggle, slide.
/// Taps go through the real hit testing: a finger is pressed and released at the element's
/// centre over two frames.
class UiCommands {
 public:
  static void Register(ConsoleContext& context);
  /// The finger the console taps with (apart from the script's own `touch` fingers).
  static constexpr int kConsoleFinger = 7;
};

}  // namespace vx
