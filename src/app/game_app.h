#pragma once
#include <memory>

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

  AppOptions options_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<ConsoleContext> context_;
};

}  // namespace vx
