#pragma once
// The whole game on the headless device with offscreen rendering, at the portrait reference
// size, driven through its own console: what the screen tests and the render benchmarks run.
// Only with the desktop device in the build.
#ifdef VENDRIX_HAS_SDL
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/console/console.h"

namespace vx {

class Engine;
class HeadlessRenderDevice;
struct ConsoleContext;

class OffscreenGame {
 public:
  OffscreenGame();
  ~OffscreenGame();
  /// Opens the offscreen context, keeps the player's files in `data_dir`, reads `settings` over
  /// the shipped ones (as the program's --settings does) and starts loading the first scene;
  /// false with the reason in `error` when this machine has no offscreen GL.
  bool Start(const std::filesystem::path& data_dir, std::string& error,
             const std::optional<std::filesystem::path>& settings = std::nullopt);
  /// One console line and its JSON answer.
  std::string Execute(const std::string& line) { return console_.Execute(line); }

  Engine& engine() { return *engine_; }
  HeadlessRenderDevice& device() { return *device_; }

 private:
  std::unique_ptr<HeadlessRenderDevice> device_;
  std::unique_ptr<Engine> engine_;
  Console console_;
  std::unique_ptr<ConsoleContext> context_;
};

}  // namespace vx
#endif  // VENDRIX_HAS_SDL
