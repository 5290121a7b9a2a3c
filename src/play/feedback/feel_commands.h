#pragma once

namespace vx {

struct ConsoleContext;

/// The console's side of the play feedback: "theme EPISODE" shows that episode's look on the
/// current table (the help pictures are taken in one look).
class FeelCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
