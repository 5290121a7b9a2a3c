#pragma once
// The game program on the headless device, driven through its console on a pipe: the reliability
// tools start it, talk to it, kill it and restart it on the same data folder.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx::tools {

class GameProcess {
 public:
  struct Options {
    std::filesystem::path program;
    std::filesystem::path data_dir;
    std::optional<std::filesystem::path> assets;  ///< VENDRIX_ASSETS for this run
    std::filesystem::path log_file = "/dev/null";  ///< the program's standard error
    /// Variables set for this run (the game server's address: a trial's own server, or "" for none,
    /// so that no trial ever reaches the shipped address).
    std::vector<std::pair<std::string, std::string>> environment = {{"VENDRIX_GAME_SERVER_URL", ""},
                                                                    {"VENDRIX_CONFIG_HOST", ""}};
  };

  explicit GameProcess(const Options& options);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  /// Sends one command and waits at most `timeout_s` for its answer; nullopt when the program
  /// ended, hung or answered something that is not JSON.
  std::optional<nlohmann::json> Ask(const std::string& line, double timeout_s = 20);
  /// Sends commands without waiting for their answers.
  bool Send(const std::string& line);
  /// The answers that arrived within `timeout_s`, in order (complete lines only).
  std::vector<nlohmann::json> ReadAnswers(double timeout_s);
  /// SIGKILL, then reaps the process.
  void Kill();
  /// Closes the console and waits at most `timeout_s`; the exit status, or -1 for a signal or a
  /// hang (then the process is killed).
  int Finish(double timeout_s = 20);
  /// How the process ended: "exit N", "signal N" or "running".
  const std::string& Ending() const { return ending_; }

 private:
  bool ReadLine(std::string& line, double timeout_s);
  void Reap(bool wait);

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
  std::string ending_ = "running";
};

/// Runs `program --headless --replay FILE` with the assets given (standard error to `log`) and
/// waits at most `timeout_s`: "exit N", "signal N", or "hung" (then it is killed).
std::string RunReplay(const std::filesystem::path& program, const std::filesystem::path& file,
                      const std::optional<std::filesystem::path>& assets, const std::filesystem::path& log,
                      double timeout_s);
/// Runs the game once with its console on `script` (a file): how it ended, as RunReplay says.
std::string RunScript(const GameProcess::Options& options, const std::filesystem::path& script, double timeout_s);

/// The regular files under `root` (relative paths, sorted).
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root);
/// Whole file, or nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
bool WriteFile(const std::filesystem::path& path, const std::string& text);

/// Score ("Score" attribute) of each level element "Level{n}" of a score file's text, at index n
/// (1 to `levels`); 0 for a level without an element, and all 0 for text that is not XML.
std::vector<int> ScoresOfFile(const std::string& text, int levels = 20);

}  // namespace vx::tools
