#pragma once
#include <nlohmann/json_fwd.hpp>

namespace vx {

struct ConsoleContext;
class Engine;

/// The console's view of the table elements: "elements" lists them with their state, "seed"
/// fixes (or frees) the movers' random start points.
class ElementCommands {
 public:
  static void Register(ConsoleContext& context);
  /// Every element of the scene, in creation order: kind, name, colour, position and state.
  static nlohmann::json Elements(Engine& engine);
};

}  // namespace vx
