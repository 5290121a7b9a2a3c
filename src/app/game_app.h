#pragma once
#include <memory>
#include <string>

#include "app/app_options.h"

namespace vx {

class Engine;
class Console;
class Device;
struct ConsoleContext;

/// The game program: the device, the engine with every subsystem registered, the first scene,
/// and either the automation console or the window's main loop.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  /// Runs until the game quits; answers the exit status.
  int Run();

 private:
  void RunFrames(int frames);
  int RunConsole();
  /// The window, the headless device with offscreen rendering, or the headless device, as the
  /// options ask (and as this build and machine allow).
  std::unique_ptr<Device> MakeDevice();
  void AttachDevice();

  AppOptions options_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<ConsoleContext> context_;
  std::string startup_error_;  // why the asked-for device could not be had
};

}  // namespace vx
