#include "app/game_registry.h"

#include "app/app_options.h"
#include "platform/console_context.h"
#include "platform/engine.h"
#include "platform/engine_commands.h"

namespace vx {

void GameRegistry::Register(Engine&, ConsoleContext& console, const AppOptions&) {
  EngineCommands::Register(console);
}

}  // namespace vx
