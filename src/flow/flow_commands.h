#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vx {

struct ConsoleContext;
class Engine;

/// The console's game-flow commands: "state" and "coins N".
class FlowCommands {
 public:
  /// The state name of the level in progress ("Playing"...), or nullopt when none; the play
  /// controller's side sets it.
  using PlayStateProvider = std::function<std::optional<std::string>()>;

  static void Register(ConsoleContext& context);
  /// Sets where "state" reads play_state from (empty: always null).
  static void SetPlayStateProvider(PlayStateProvider provider);
  /// The "state" answer's fields.
  static nlohmann::json State(Engine& engine);

 private:
  static PlayStateProvider& PlayStateSlot();
};

}  // namespace vx
