#pragma once

namespace vx {

struct ConsoleContext;

/// The console's rendering command: `screenshot FILE` writes the current frame as PNG and answers
/// `file`, `width` and `height`. It needs a device that draws frames (the window, or the headless
/// device with `--render`); elsewhere it answers an error that says so.
class RenderCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
