/*
 * Adds the theme console command, which checks its one argument, finds the EpisodeTheme and asks
 * it for that episode's look.
 */
#include "play/feedback/feel_commands.h"

#include <nlohmann/json.hpp>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "play/feedback/episode_theme.h"

namespace vx {

void FeelCommands::Register(ConsoleContext& context) {
  Engine& engine = context.engine;
  // The handler runs after Register has returned and keeps a reference to the engine, so the
  // engine must outlive the command.
  context.console.Register("theme", "EPISODE", [&engine](const Console::Args& args) {
    int episode = 0;
    if (args.size() != 1 || !Console::ParseInt(args[0], episode) || episode < 1)
      return Console::Fail("usage: theme EPISODE (an episode's number, from 1)");
    EpisodeTheme* theme = engine.FindObjectOfType<EpisodeTheme>();
    if (theme == nullptr || !theme->ShowEpisodeLook(episode)) return Console::Fail("theme: no table is shown");
    return Console::Ok({{"episode", episode}});
  });
}

}  // namespace vx
