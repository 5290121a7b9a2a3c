// Resident memory of the real program, as a player reaches the screens: `vendrix --headless
// --render` (offscreen frames on the same renderer as the window) in a child process of its own,
// driven through its console; the counters are its resident peak (VmHWM) at the main menu and in
// level 1 reached through the menus. bench/window/measure_window.py measures the same in the window.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support_temp_dir.h"

namespace vx {
namespace {

double StatusMegabytes(pid_t pid, const char* key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

// The game program beside this one's folder (build/bench/vendrix-bench -> build/vendrix).
std::filesystem::path GameProgram() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "vendrix";
}

class Child {
 public:
  bool Start(const std::filesystem::path& data) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // No game server: the start-up's bypass decides, as on a device offline.
      setenv("VENDRIX_GAME_SERVER_URL", "", 1);
      setenv("VENDRIX_CONFIG_HOST", "", 1);
      const std::string program = GameProgram().string(), dir = data.string();
      execl(program.c_str(), program.c_str(), "--headless", "--render", "--script", "-", "--data-dir", dir.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    return pid_ > 0 && to_ != nullptr && from_ != nullptr;
  }
  bool Ask(const std::string& line) {
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    char answer[4096];
    if (std::fgets(answer, sizeof answer, from_) == nullptr) return false;
    return std::string(answer).find("\"ok\":true") != std::string::npos;
  }
  double Peak() const { return StatusMegabytes(pid_, "VmHWM:"); }
  ~Child() {
    if (to_ != nullptr) {
      std::fprintf(to_, "quit\n");
      std::fclose(to_);
    }
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(50000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

/// The resident peak of the program at the main menu and in level 1 reached through the menus.
void BM_MemoryPeak(benchmark::State& state) {
  double menu = 0, level = 0;
  for (auto _ : state) {
    bench::TempFolder data;
    Child game;
    if (!game.Start(data.path) || !game.Ask("advance 8")) {
      state.SkipWithError("the game did not reach its main menu");
      return;
    }
    menu = game.Peak();
    if (!game.Ask("tap MainMenu/PlayButton") || !game.Ask("advance 1") || !game.Ask("tap LevelsPanel/Level1") ||
        !game.Ask("advance 4")) {
      state.SkipWithError("the game did not open level 1 through the menus");
      return;
    }
    level = game.Peak();
  }
  state.counters["menu_peak_MiB"] = menu;
  state.counters["level_peak_MiB"] = level;
}
BENCHMARK(BM_MemoryPeak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vx
