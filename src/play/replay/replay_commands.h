#pragma once

namespace vx {

struct ConsoleContext;

/// The console's replay command:
///   watch   the watch in the running game: watching, whose play (who, empty for the player's
///           own), speed, and how the last one ended (outcome: running, reproduced, diverged,
///           failed; message; stopped)
class ReplayCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
