#pragma once
#include <vector>

#include "platform/input/input.h"

namespace vx {

class Engine;

/// The touches the ball controller reads: the device's touches of the frame, plus simulated
/// touches fed by tools (dropped by Reset).
class InputHelper {
 public:
  /// A fresh list: this frame's touches of the engine's input, then the simulated ones (each handed out once).
  static std::vector<Touch> GetTouches(Engine& engine);
  /// Queues a simulated touch for the next GetTouches (tools, tests).
  static void Simulate(const Touch& touch);
  /// Drops any simulated touch.
  static void Reset();

 private:
  static inline std::vector<Touch> simulated_;
};

}  // namespace vx
