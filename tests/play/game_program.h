#pragma once
// The game program itself, for the tests that need a fresh process: its console on a pipe, and
// `--replay FILE` with its one JSON line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#ifdef VENDRIX_GAME_PROGRAM

namespace vx::test {

inline void QuietLeaks() {
  const std::string suppressions = std::string(VENDRIX_ASSETS_DIR) + "/../scripts/lsan.supp";
  if (std::getenv("LSAN_OPTIONS") == nullptr) setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
}

/// The game's console on a pipe: one line in, one JSON answer out.
class GameConsole {
 public:
  explicit GameConsole(const std::filesystem::path& data_dir) {
    QuietLeaks();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      close(in[1]);
      close(out[0]);
      const std::string data = data_dir.string();
      execl(VENDRIX_GAME_PROGRAM, VENDRIX_GAME_PROGRAM, "--headless", "--script", "-", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~GameConsole() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
      }
    }
  }
  /// Kills the program as a crash would (SIGKILL) and waits for it.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  /// Ends the input and waits for the program: its exit status (-1 when it did not exit).
  int Wait() {
    if (to_) {
      fclose(to_);
      to_ = nullptr;
    }
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  nlohmann::json Ask(const std::string& line) {
    if (!to_ || !from_) return nullptr;
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
    std::string answer;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) answer += static_cast<char>(c);
    return nlohmann::json::parse(answer, nullptr, false);
  }
  /// A swipe from the ball toward a table point, as the aim helper computes it.
  void ShootToward(double x, double z) {
    nlohmann::json aim = Ask("aim " + std::to_string(x) + " " + std::to_string(z));
    ASSERT_EQ(aim["ok"], true) << aim.dump();
    const auto& from = aim["from"];
    const auto& to = aim["to"];
    ASSERT_EQ(Ask("swipe " + std::to_string(from[0].get<double>()) + " " + std::to_string(from[1].get<double>()) + " " +
                  std::to_string(to[0].get<double>()) + " " + std::to_string(to[1].get<double>()) + " 0.2")["ok"],
              true);
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

/// `vendrix --headless --replay FILE`: its one JSON line and its exit status.
inline std::pair<nlohmann::json, int> PlayBack(const std::filesystem::path& file) {
  QuietLeaks();
  const std::string command = std::string("\"") + VENDRIX_GAME_PROGRAM + "\" --headless --replay \"" + file.string() +
                              "\" 2>/dev/null";
  std::FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return {nullptr, -1};
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  const int status = pclose(out);
  return {nlohmann::json::parse(text, nullptr, false), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace vx::test

#endif  // VENDRIX_GAME_PROGRAM
