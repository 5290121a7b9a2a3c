#pragma once
#include <string_view>

namespace vx {

class Engine;
struct ConsoleContext;
struct AppOptions;

/// Everything the game registers with the engine and the console: component types of every
/// subsystem and the console commands.
class GameRegistry {
 public:
  static constexpr std::string_view kStartScene = "GameStart";
  static void Register(Engine& engine, ConsoleContext& console, const AppOptions& options);
};

}  // namespace vx
