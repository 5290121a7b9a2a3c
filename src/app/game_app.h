#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"

namespace vx {

class Engine;
class Console;
class DataFolderLock;
class Device;
struct ConsoleContext;
struct Replay;

/// The game program: the device, the engine with every subsystem registered, the first scene,
/// and either the automation console or the window's main loop.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  /// Runs until the game quits; answers the exit status.
  int Run();
  /// Exit status of a game that did not start because another one holds its data folder.
  static constexpr int kAlreadyRunning = 3;

 private:
  void RunFrames(int frames);
  int RunConsole();
  /// Plays the replay of --replay: in the window in real time, or headless as fast as it goes;
  /// prints what came of it as one JSON line. 0 when it won the level again bit for bit.
  int RunReplay();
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
  std::unique_ptr<Replay> replay_;  // loaded before the window opens (it takes the replay's size)
  std::string replay_error_;
  std::filesystem::path scratch_dir_;      // a replay's own data folder, removed at the end
  std::unique_ptr<DataFolderLock> lock_;   // this game's hold on its data folder
  std::string already_running_;            // set when another game holds the folder: said, nothing runs
};

}  // namespace vx
