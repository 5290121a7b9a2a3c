/*
 * Adds a console command that checks its argument, the device and the target folder before it asks
 * for a capture, then decodes the file to report its size.
 */
#include "platform/sdl/render_commands.h"

#include <filesystem>

#include "platform/codec/image.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace vx {

void RenderCommands::Register(ConsoleContext& ctx) {
  // The handler captures this engine reference and not ctx, so the engine must outlive the
  // registered command.
  Engine& engine = ctx.engine;
  ctx.console.Register("screenshot", "FILE", [&engine](const Console::Args& args) {
    if (args.size() != 1 || args[0].empty()) return Console::Fail("usage: screenshot FILE");
    Device& device = engine.device();
    if (!device.CanRender())
      return Console::Fail("screenshot: the " + std::string(device.name()) +
                           " device draws no frames; run in the window or with --headless --render");
    // A bare name such as shot.png gains the working directory as its parent here, and the answer
    // shows the full path.
    const std::filesystem::path file = std::filesystem::absolute(args[0]);
    std::error_code ec;
    if (!file.parent_path().empty() && !std::filesystem::is_directory(file.parent_path(), ec))
      return Console::Fail("screenshot: no folder " + file.parent_path().string());
    if (!device.CaptureScreen(file)) return Console::Fail("screenshot: the frame could not be written to " + file.string());
    // Read back so that the size comes from the picture on disk, and a capture that reports
    // success without a readable PNG there still fails.
    auto image = Image::LoadPng(file);
    if (!image) return Console::Fail("screenshot: " + file.string() + " was not written as a picture");
    return Console::Ok({{"file", file.string()}, {"width", image->width}, {"height", image->height}});
  });
}

}  // namespace vx
