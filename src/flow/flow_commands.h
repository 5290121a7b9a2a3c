#pragma once

namespace vx {

struct ConsoleContext;

/// The console's game-flow commands: "state" and "coins N".
class FlowCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
