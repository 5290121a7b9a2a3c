#pragma once
// A program run as a child of a test or a trial, every wait bounded in time: standard input from a
// pipe or /dev/null, standard output to a pipe or the log file, standard error to the log file.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::test {

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv{};                              ///< argv[0] is the program's path
    std::vector<std::pair<std::string, std::string>> set_env{};   ///< variables set in the child
    std::vector<std::string> unset_env{};  ///< variables removed in the child ("PREFIX*" removes every one so named)
    bool pipe_input = false;   ///< standard input from Write (else /dev/null)
    bool pipe_output = false;  ///< standard output read by ReadLine (else into the log)
    std::filesystem::path log = "/dev/null";  ///< standard error (and output unless piped), appended
  };

  explicit ChildProcess(Options options);
  /// Ends the program if it still runs: SIGTERM, at most 10 s, then SIGKILL.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return started_; }
  /// Empty when the program started, otherwise why not.
  const std::string& error() const { return error_; }
  pid_t pid() const { return pid_; }
  /// True while the program has not ended (reaps it when it has).
  bool Running();

  /// Writes to standard input; false once the program stopped reading.
  bool Write(std::string_view text);
  void CloseInput();
  /// The next line of standard output within `timeout_s`; false at its end or on the deadline.
  bool ReadLine(std::string& line, double timeout_s);
  /// Standard output from here to its end, read for at most `timeout_s`.
  std::string ReadRest(double timeout_s);
  /// The log's text after `marker` up to the end of its line, once the program wrote it: waits at
  /// most `timeout_s`, and no longer than the program runs.
  std::optional<std::string> WaitForLog(std::string_view marker, double timeout_s);
  std::string Log() const;

  /// Waits at most `timeout_s` for the end: the exit status, or -1 for a signal, or -1 after a
  /// hang (the program is then killed and Ending() says "hung").
  int Wait(double timeout_s);
  /// SIGTERM, then Wait; a program still running after `timeout_s` is killed.
  int Stop(double timeout_s = 10);
  /// SIGKILL, then reaps the program.
  void Kill();
  /// How the program ended: "exit N", "signal N", "hung" or "running".
  const std::string& Ending() const { return ending_; }

 private:
  bool Reap(bool block);

  std::filesystem::path log_;
  pid_t pid_ = -1;
  bool started_ = false;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
  std::string error_;
  std::string ending_ = "running";
};

}  // namespace vx::test
