/*
 * Registers the console commands that run frames, read engine state, preferences and data files,
 * and quit. Handlers that take arguments check them, and fail with a usage text, before they touch
 * the engine. Those that run frames answer with the clock from TimeAnswer afterwards. Handlers
 * keep references to the context and the engine, so both must outlive the console's use of these
 * commands.
 */
#include "platform/console/engine_commands.h"

#include <cmath>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_manager.h"
#include "platform/services/app_folders.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"

namespace vx {
namespace {
constexpr int kMaxFramesPerCommand = 60 * 60 * 10;  // ten minutes of game: a script typo must not hang

// Rounded to microseconds: frames of 1/60 s add up to 1.0000000000000013 otherwise.
nlohmann::json TimeAnswer(Engine& engine) {
  return {{"time", std::round(engine.time().unscaledTime() * 1e6) / 1e6}};
}
}  // namespace

void EngineCommands::Register(ConsoleContext& ctx) {
  Console& console = ctx.console;
  Engine& engine = ctx.engine;

  console.Register("advance", "SECONDS", [&ctx, &engine](const Console::Args& args) {
    double seconds = 0;
    if (args.size() != 1 || !Console::ParseDouble(args[0], seconds) || seconds < 0)
      return Console::Fail("usage: advance SECONDS (a number of seconds, 0 or more)");
    // Rounds up to whole frames: at 1/60 s a frame, 0.02 s is 1.2 frames and runs 2. Taking off
    // 1e-9 keeps a quotient that rounding left a hair above a whole number from costing an extra
    // frame.
    double frames = std::ceil(seconds / ctx.frame_seconds - 1e-9);
    // Compared as a double, before the cast: a huge number of seconds would not fit an int.
    if (frames > kMaxFramesPerCommand) return Console::Fail("advance: at most 600 seconds at a time");
    ctx.run_frames(static_cast<int>(frames));
    return Console::Ok(TimeAnswer(engine));
  });
  console.Register("frames", "N", [&ctx, &engine](const Console::Args& args) {
    int frames = 0;
    if (args.size() != 1 || !Console::ParseInt(args[0], frames) || frames < 0 || frames > kMaxFramesPerCommand)
      return Console::Fail("usage: frames N (0 to 36000)");
    ctx.run_frames(frames);
    return Console::Ok(TimeAnswer(engine));
  });
  console.Register("timescale", "", [&engine](const Console::Args&) {
    return Console::Ok({{"timescale", engine.time().timeScale()}});
  });
  console.Register("scene", "", [&engine](const Console::Args&) {
    return Console::Ok({{"scene", engine.scenes().activeSceneName()}});
  });
  console.Register("objects", "[PREFIX]", [&engine](const Console::Args& args) {
    if (args.size() > 1) return Console::Fail("usage: objects [PREFIX]");
    nlohmann::json names = nlohmann::json::array();
    for (GameObject* o : engine.Objects(true))
      if (args.empty() || o->name().starts_with(args[0])) names.push_back(o->name());
    // Names are not made unique: two objects with the same name give two entries.
    return Console::Ok({{"objects", names}});
  });
  console.Register("pref", "KEY", [&engine](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: pref KEY");
    auto text = engine.System<Services>().prefs().GetText(args[0]);
    // No text from GetText answers null, which scripts can tell from a stored empty text.
    return Console::Ok({{"value", text ? nlohmann::json(*text) : nlohmann::json(nullptr)}});
  });
  console.Register("file", "RELPATH", [](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: file RELPATH");
    std::filesystem::path rel(args[0]);
    // Only files inside the data folder: no absolute paths, no climbing out.
    if (rel.is_absolute()) return Console::Fail("file: the path must be relative to the data folder");
    // Whole path parts are compared, so a file name such as a..b is still accepted.
    for (const auto& part : rel)
      if (part == "..") return Console::Fail("file: the path must stay inside the data folder");
    auto text = FileSystem::ReadText(AppFolders::Data() / rel);
    return Console::Ok({{"text", text ? nlohmann::json(*text) : nlohmann::json(nullptr)}});
  });
  console.Register("quit", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: quit (no arguments)");
    engine.Quit(0);
    return Console::Ok();
  });
}

}  // namespace vx
