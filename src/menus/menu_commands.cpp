/*
 * Adds the `capture` console command, which checks its arguments, has HiResScreenShots take the
 * shot and reports the written file. The shot is asynchronous, so the command hands over a
 * callback, runs one frame and then reads what the callback stored.
 */
#include "menus/menu_commands.h"

#include <memory>
#include <optional>

#include "flow/game_manager.h"
#include "menus/hi_res_screen_shots.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace vx {

void MenuCommands::Register(ConsoleContext& ctx) {
  Engine& engine = ctx.engine;
  // The handler keeps references to the context and its engine, so both must outlive the console's
  // registration.
  ctx.console.Register("capture", "W H SUFFIX", [&ctx, &engine](const Console::Args& args) {
    int width = 0, height = 0;
    // The count is tested first, so args[0] and args[1] exist when they are parsed.
    if (args.size() < 2 || args.size() > 3 || !Console::ParseInt(args[0], width) || !Console::ParseInt(args[1], height) ||
        width < 1 || height < 1 || width > kMaxCaptureSide || height > kMaxCaptureSide)
      return Console::Fail("usage: capture W H SUFFIX (sizes 1 to 8192 pixels; SUFFIX \"P\" names the file after the time, "
                           "\"\" or a word after the current level)");
    const std::string suffix = args.size() == 3 ? args[2] : "";
    GameManager* game = GameManager::Instance();
    const LevelItem* level = game ? game->CurrentLevel() : nullptr;
    // Without a level there is nothing to name the file after, except with the time suffix.
    if (level == nullptr && suffix != HiResScreenShots::kTimeSuffix)
      return Console::Fail("capture: no level has been played yet; use the suffix P for a capture named after the time");
    HiResScreenShots* shots = HiResScreenShots::Instance();
    if (shots == nullptr) shots = engine.CreateObject("HiResScreenShots")->AddComponent<HiResScreenShots>();
    struct Outcome {
      bool finished = false;
      std::optional<std::filesystem::path> file;
    };
    // Shared with the callback, which may still be held after this handler has returned early.
    auto outcome = std::make_shared<Outcome>();
    shots->TakeHiResShot(level, 0, 0, static_cast<float>(width), static_cast<float>(height), suffix,
                         [outcome](const std::optional<std::filesystem::path>& file) {
                           outcome->finished = true;
                           outcome->file = file;
                         });
    ctx.run_frames(1);
    // A missing callback and a callback without a file are told apart, giving two different
    // messages.
    if (!outcome->finished) return Console::Fail("capture: the capture did not run (the scene changed under it)");
    if (!outcome->file) return Console::Fail("capture: nothing was written (the log says why)");
    return Console::Ok({{"file", outcome->file->string()}});
  });
}

}  // namespace vx
