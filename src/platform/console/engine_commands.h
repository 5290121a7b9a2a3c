#pragma once

namespace vx {

struct ConsoleContext;

/// The console's engine commands: advance, frames, timescale, scene, objects, pref, file, quit.
class EngineCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
