#pragma once
#include <functional>

namespace vx {

class Engine;
class Console;

/// What console commands may use: the engine and a way to run frames of the device's clock
/// (1/60 s on the headless device).
struct ConsoleContext {
  Engine& engine;
  Console& console;
  /// Runs n frames (the device's events are pumped before each).
  std::function<void(int frames)> run_frames;
  double frame_seconds = 1.0 / 60.0;
};

}  // namespace vx
