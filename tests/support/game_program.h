#pragma once
// The game program (build/vendrix) on the headless device as a child of a test or a trial, every
// wait bounded in time: its console on a pipe, its own data folder, and its own settings file,
// which points the game server, the remote configuration and the social network at the server
// the test started, or at a closed port of its own. The shipped addresses are never used.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx::test {

class ChildProcess;
class ClosedPort;
class TempDir;

class GameProgram {
 public:
  struct Options {
    std::filesystem::path program{};   ///< the game program
    std::filesystem::path data_dir{};  ///< the player's data; empty: a folder of this run (console runs only)
    std::string server{};              ///< "http://127.0.0.1:PORT" of the test's own server; empty: a closed port
    std::vector<std::string> args{};   ///< further options (--system-language fr, --seed 3, --replay FILE, ...)
    std::vector<std::pair<std::string, std::string>> env{};  ///< variables for this run (VENDRIX_ASSETS, ...)
    std::filesystem::path log{};       ///< standard error, appended; empty: a file of this run (Log())
  };

  /// Starts `PROGRAM --headless --script - --data-dir DIR --settings FILE ARGS...`.
  explicit GameProgram(Options options);
  /// Closes the console and waits at most 10 s for the end, then kills the program.
  ~GameProgram();
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;

  bool Started() const;
  /// Sends one command and waits at most `timeout_s` for its answer; null when the program ended,
  /// hung or answered something that is not JSON.
  nlohmann::json Ask(const std::string& line, double timeout_s = 60);
  /// Sends one command without waiting for its answer.
  bool Send(const std::string& line);
  /// The answers that arrive within `timeout_s` (complete JSON lines only), in order.
  std::vector<nlohmann::json> ReadAnswers(double timeout_s);
  /// Closes the console and waits at most `timeout_s`: the exit status, or -1 after a signal or a
  /// hang (the program is then killed).
  int Finish(double timeout_s = 60);
  /// SIGKILL, then reaps the program.
  void Kill();
  /// How the program ended: "exit N", "signal N", "hung" or "running".
  const std::string& Ending() const;
  /// What the program wrote to standard error.
  std::string Log() const;
  const std::filesystem::path& DataDir() const { return data_dir_; }
  /// The program's process id (for what measures it from outside, such as its memory); -1 when none.
  int Pid() const;

  /// The settings file's text that sends every server address of the game to `root`.
  static std::string AddressSettings(const std::string& root);

  /// A whole console script: each command's answer (up to the first missing one) and the exit status.
  struct ScriptRun {
    std::vector<nlohmann::json> answers;
    int status = -1;
    std::string log;
  };
  static ScriptRun RunScript(Options options, const std::vector<std::string>& commands, double timeout_s = 120);

  /// The program without its console (`--replay FILE`, a file to open, `--help`): standard output
  /// and error and the exit status. `--data-dir` is passed only when `data_dir` is given.
  struct Output {
    std::string out;
    std::string log;
    int status = -1;
  };
  static Output RunOnce(Options options, double timeout_s = 120);

 private:
  GameProgram(Options options, bool console);

  std::unique_ptr<TempDir> own_;
  std::unique_ptr<ClosedPort> closed_;
  std::filesystem::path data_dir_;
  std::filesystem::path log_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace vx::test
