#include "app/game_registry.h"

#include "app/app_options.h"
#include "flow/flow_commands.h"
#include "flow/flow_components.h"
#include "flow/flow_menus.h"
#include "flow/interface_language.h"
#include "flow/settings.h"
#include "menus/level_menu_components.h"
#include "menus/menu_commands.h"
#include "menus/menu_components.h"
#include "online/online_commands.h"
#include "online/online_components.h"
#include "platform/audio/audio_components.h"
#include "platform/console/console_context.h"
#include "platform/console/engine_commands.h"
#include "platform/console/input_commands.h"
#include "platform/console/ui_commands.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#include "platform/ui/critical_screen.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/ui_components.h"
#include "play/button_play.h"
#include "play/elements/element_commands.h"
#include "play/feedback/feel_commands.h"
#include "play/replay/best_plays.h"
#include "play/replay/ghost_race.h"
#include "play/replay/replay_commands.h"
#include "play/replay/replay_components.h"
#include "play/elements/element_components.h"
#include "play/feedback/feel_components.h"
#include "play/hud_components.h"
#include "play/play_commands.h"
#include "play/play_components.h"
#include "play/replay/replay_recorder.h"
#include "play/replay/replay_watch.h"
#include "play/table_seed.h"
#ifdef VENDRIX_HAS_SDL
#include "platform/sdl/render_commands.h"
#endif

namespace vx {

namespace {

// A scene that cannot be loaded while no menu manager exists (the start scene, the main scene
// with a damaged panel, the error panel itself) has nobody to show the error panel: the built-in
// screen says so instead of an empty window.
void ShowBuiltInCriticalScreen(Engine& engine, const std::string& scene) {
  if (FlowMenus::Get() != nullptr) return;  // the menus show their own error panel
  Services& services = engine.System<Services>();
  InterfaceLanguage language = ChooseInterfaceLanguage(services.prefs().GetString("Language"), services.language().Code());
  std::string file = "Scenes/" + scene;
  switch (language) {
    case InterfaceLanguage::French:
      CriticalScreen::Show(engine, "Vendrix ne peut pas continuer",
                           "Un fichier du jeu est endommagé ou manquant (" + file + "). Veuillez réinstaller le jeu.",
                           "Quitter");
      return;
    case InterfaceLanguage::Spanish:
      CriticalScreen::Show(engine, "Vendrix no puede continuar",
                           "Un archivo del juego está dañado o falta (" + file + "). Por favor, reinstala el juego.",
                           "Salir");
      return;
    default:
      CriticalScreen::Show(engine, "Vendrix cannot go on",
                           "A file of the game is damaged or missing (" + file + "). Please reinstall the game.", "Quit");
  }
}

}  // namespace

void GameRegistry::Register(Engine& engine, ConsoleContext& console, const AppOptions& options) {
  engine.scenes().OnSceneLoadFailed.Join([&engine](const std::string& scene) { ShowBuiltInCriticalScreen(engine, scene); });
  // Settings first: the managers read them from their first frame on.
  if (options.settings)
    Settings::Load(std::filesystem::path(*options.settings));
  else
    Settings::Load();
  TableSeed::SetFixed(options.seed ? std::optional<std::uint32_t>(*options.seed) : std::nullopt);
  RegisterRenderComponents(engine.registry());
  RegisterUiComponents(engine.registry());
  RegisterFlowComponents(engine.registry());
  RegisterOnlineComponents(engine.registry());
  RegisterMenuComponents(engine.registry());
  RegisterPhysicsComponents(engine.registry());
  RegisterMotionComponents(engine.registry());
  RegisterAudioComponents(engine.registry());
  RegisterPlayComponents(engine.registry());
  RegisterElementComponents(engine.registry());
  RegisterReplayComponents(engine.registry());
  RegisterHudComponents(engine.registry());
  RegisterFeelComponents(engine.registry());
  RegisterLevelMenuComponents(engine.registry());
  EngineCommands::Register(console);
  UiCommands::Register(console);
  FlowCommands::Register(console);
  OnlineCommands::Register(console);
  InputCommands::Register(console);
  PlayCommands::Register(console);
  ElementCommands::Register(console);
  FeelCommands::Register(console);
  ReplayCommands::Register(console);
#ifdef VENDRIX_HAS_SDL
  RenderCommands::Register(console);
#endif
  MenuCommands::Register(console);
  engine.System<ReplayRecorder>();  // every won level can be watched again
  engine.System<ReplayWatch>();     // from the completed dialog
  engine.System<BestPlays>();       // the podium's friends' best plays
  engine.System<GhostRace>();       // raced as ghosts
  engine.System<FocusNavigator>();  // menus with keys and controllers
  engine.System<ButtonPlay>();      // play with keys and controllers
}

}  // namespace vx
