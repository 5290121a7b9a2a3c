#include "app/game_registry.h"

#include "app/app_options.h"
#include "flow/flow_commands.h"
#include "flow/flow_components.h"
#include "flow/settings.h"
#include "menus/level_menu_components.h"
#include "menus/menu_commands.h"
#include "menus/menu_components.h"
#include "platform/audio/audio_components.h"
#include "platform/console/console_context.h"
#include "platform/console/engine_commands.h"
#include "platform/console/input_commands.h"
#include "platform/console/ui_commands.h"
#include "platform/core/engine.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "play/hud_components.h"
#include "play/mover_path.h"
#include "play/play_commands.h"
#include "play/play_components.h"
#ifdef VENDRIX_HAS_SDL
#include "platform/sdl/render_commands.h"
#endif

namespace vx {

void GameRegistry::Register(Engine& engine, ConsoleContext& console, const AppOptions& options) {
  // Settings first: the managers read them from their first frame on.
  if (options.settings)
    Settings::Load(std::filesystem::path(*options.settings));
  else
    Settings::Load();
  MoverPath::SetSeed(options.seed ? std::optional<std::uint32_t>(*options.seed) : std::nullopt);
  RegisterRenderComponents(engine.registry());
  RegisterUiComponents(engine.registry());
  RegisterFlowComponents(engine.registry());
  RegisterMenuComponents(engine.registry());
  RegisterPhysicsComponents(engine.registry());
  RegisterMotionComponents(engine.registry());
  RegisterAudioComponents(engine.registry());
  RegisterPlayComponents(engine.registry());
  RegisterHudComponents(engine.registry());
  RegisterLevelMenuComponents(engine.registry());
  EngineCommands::Register(console);
  UiCommands::Register(console);
  FlowCommands::Register(console);
  InputCommands::Register(console);
  PlayCommands::Register(console);
#ifdef VENDRIX_HAS_SDL
  RenderCommands::Register(console);
#endif
  MenuCommands::Register(console);
}

}  // namespace vx
