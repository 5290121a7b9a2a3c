#pragma once

namespace vx {

struct ConsoleContext;

/// The console's input commands:
///   touch PHASE X Y [ID]          feeds one finger event (Began, Moved, Stationary, Ended,
///                                 Canceled; pixels from the bottom left) and runs one frame
///   swipe X1 Y1 X2 Y2 SECONDS     a finger down at the first point, moved every frame along the
///                                 line for SECONDS, then up at the second point
///   screen W H                    resizes the screen (the change is seen in the next frame, which runs)
///   back                          presses the back key for one frame
///   where PATH                    world position of an object and its screen point through the
///                                 main camera (screen is null without one)
class InputCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
