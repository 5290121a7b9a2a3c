#pragma once
// The last resort when the game's own screens cannot be built: a message and a quit button made
// from a description inside the program, so it needs no data file (a damaged start scene, main
// scene or error panel still ends in a clear message rather than an empty window).
#include <string_view>

namespace vx {

class Engine;

class CriticalScreen {
 public:
  /// Shows the screen over whatever is there (once: a second call only changes its texts) and
  /// stops the game's time. False when even the built-in screen could not be built (logged).
  static bool Show(Engine& engine, std::string_view title, std::string_view message, std::string_view quit_caption);
  /// Name of the screen's root object.
  static constexpr std::string_view kRootName = "CriticalScreen";
};

}  // namespace vx
