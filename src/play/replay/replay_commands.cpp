/*
 * Registers the console's "watch" command, which reads the state of the running game's ReplayWatch
 * and returns it as named values. It changes nothing in the watch.
 */
#include "play/replay/replay_commands.h"

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "play/replay/replay_watch.h"

namespace vx {
namespace {

const char* OutcomeName(ReplayPlayer::Outcome outcome) {
  switch (outcome) {
    case ReplayPlayer::Outcome::Running: return "running";
    case ReplayPlayer::Outcome::Reproduced: return "reproduced";
    case ReplayPlayer::Outcome::Diverged: return "diverged";
    case ReplayPlayer::Outcome::Failed: return "failed";
  }
  // Reached only by a value outside the enumerators, so that every path returns a string.
  return "running";
}

}  // namespace

void ReplayCommands::Register(ConsoleContext& context) {
  Engine& engine = context.engine;
  // The handler keeps a reference to the engine, which must outlive it, and looks the watch up on
  // each call, so registering needs no watch yet.
  context.console.Register("watch", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: watch");
    ReplayWatch* watch = engine.FindSystem<ReplayWatch>();
    if (watch == nullptr) return Console::Fail("watch: no replay watch in this game");
    return Console::Ok({{"watching", watch->IsWatching()}, {"who", watch->who()}, {"speed", watch->speed()},
                        {"outcome", OutcomeName(watch->outcome())}, {"message", watch->message()},
                        {"stopped", watch->stopped()}});
  });
}

}  // namespace vx
