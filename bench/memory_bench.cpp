// Resident memory of the real program, as a player reaches the screens: `vendrix --headless
// --render` (offscreen frames on the same renderer as the window) in a child process of its own,
// driven through its console, every server address a closed port of its own; the counters are
// its resident peak (VmHWM) at the main menu and in level 1 reached through the menus.
// bench/window/measure_window.py measures the same in the window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_program.h"

namespace vx {
namespace {

double PeakMegabytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

/// The resident peak of the program at the main menu and in level 1 reached through the menus.
void BM_MemoryPeak(benchmark::State& state) {
  double menu = 0, level = 0;
  for (auto _ : state) {
    test::GameProgram::Options options;
    // The game program beside this one's folder (build/bench/vendrix-bench -> build/vendrix).
    options.program = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "vendrix";
    options.args = {"--render"};
    options.env = {{"SDL_AUDIODRIVER", "dummy"}};
    test::GameProgram game(options);
    auto ok = [&](const std::string& line) { return game.Ask(line).value("ok", false); };
    if (!game.Started() || !ok("advance 8")) {
      state.SkipWithError("the game did not reach its main menu");
      return;
    }
    menu = PeakMegabytes(game.Pid());
    if (!ok("tap MainMenu/PlayButton") || !ok("advance 1") || !ok("tap LevelsPanel/Level1") || !ok("advance 4")) {
      state.SkipWithError("the game did not open level 1 through the menus");
      return;
    }
    level = PeakMegabytes(game.Pid());
  }
  state.counters["menu_peak_MiB"] = menu;
  state.counters["level_peak_MiB"] = level;
}
BENCHMARK(BM_MemoryPeak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vx
