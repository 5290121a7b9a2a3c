/*
 * Starts a program with posix_spawn, passes text through its pipes, follows its log and collects
 * how it ended. A positive `pid_` means a child not yet reaped; Reap is the one place that waits
 * for it, and Running, Wait and Kill go through it, so `ending_` is settled once the child is
 * gone. Output read from the pipe gathers in `buffer_`, from which ReadLine cuts lines and
 * ReadRest takes what remains. Nothing here locks, so one object belongs to one thread at a time.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vx::test {
namespace {

// Seconds on the steady clock: only differences mean anything, and setting the system time does
// not move a deadline.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Decides whether an inherited "NAME=value" entry is left out. With "VX_*" in `unset_env`,
// "VX_LOG=1" goes because its name starts with "VX_". Names in `set_env` go too, so the child does
// not get an old and a new entry for one variable.
bool Removed(std::string_view entry, const ChildProcess::Options& o) {
  const std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string& u : o.unset_env) {
    if (!u.empty() && u.back() == '*' ? name.starts_with(std::string_view(u).substr(0, u.size() - 1)) : name == u)
      return true;
  }
  for (const auto& [n, v] : o.set_env)
    if (name == n) return true;
  return false;
}

}  // namespace

ChildProcess::ChildProcess(Options options) : log_(options.log) {
  if (options.argv.empty()) {
    error_ = "no program given";
    return;
  }
  // O_CLOEXEC keeps the pipe's original ends out of the child; the copies made by dup2 lose the
  // flag and stay open. Otherwise the child would hold the write end of its own input and never
  // see it end.
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if ((options.pipe_input && pipe2(in, O_CLOEXEC) != 0) || (options.pipe_output && pipe2(out, O_CLOEXEC) != 0)) {
    error_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) close(fd);
    return;
  }
  // A program that stops reading must not take the test with it.
  if (options.pipe_input) signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!Removed(*e, options)) env.emplace_back(*e);
  for (const auto& [name, value] : options.set_env) env.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  // These pointers lead into the strings of `env`, so it must be complete before this loop and
  // unchanged until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (std::string& a : options.argv) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string log = log_.string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.pipe_input)
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Has to come before the standard output action, which may copy this descriptor: the actions run
  // in the order they were added.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (options.pipe_output)
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  // posix_spawn returns the error number itself, hence strerror(rc) below, and takes argv[0] as a
  // path without searching PATH.
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. If it kept `out[1]`, reading would not reach the end of
  // output after the child exits.
  for (int fd : {in[0], out[1]})
    if (fd >= 0) close(fd);
  to_ = in[1];
  from_ = out[0];
  if (rc != 0) {
    error_ = "cannot start " + options.argv[0] + ": " + std::strerror(rc);
    pid_ = -1;
    ending_ = "not started";
    return;
  }
  started_ = true;
}

ChildProcess::~ChildProcess() {
  if (Running()) Stop(10);
  CloseInput();
  if (from_ >= 0) close(from_);
}

// Returns true when there is no child left to wait for, false while it still runs, which waitpid
// reports as 0 under WNOHANG.
bool ChildProcess::Reap(bool block) {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t got;
  do got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  if (got == pid_)
    ending_ = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  else
    ending_ = "lost";  // reaped elsewhere
  // Forgetting the pid keeps a later kill from reaching another process that was given the same
  // number.
  pid_ = -1;
  return true;
}

bool ChildProcess::Running() { return pid_ > 0 && !Reap(false); }

bool ChildProcess::Write(std::string_view text) {
  if (to_ < 0) return false;
  while (!text.empty()) {
    // A pipe may take only part of the text, so the loop goes on with the rest.
    const ssize_t n = write(to_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (to_ >= 0) close(to_);
  to_ = -1;
}

bool ChildProcess::ReadLine(std::string& line, double timeout_s) {
  const double deadline = Now() + timeout_s;
  for (;;) {
    // The buffer comes before the pipe and the deadline, so lines already received are handed out
    // even after the end of output or with a timeout of 0. From "a\nb" the caller gets "a" and "b"
    // stays.
    if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    if (from_ < 0) return false;
    const double left = deadline - Now();
    if (left <= 0) return false;
    pollfd fd{from_, POLLIN, 0};
    // At least 1 ms, so a remainder such as 0.0004 s does not become a poll that returns at once;
    // the upper bound keeps the value within an int.
    const int ready = poll(&fd, 1, static_cast<int>(std::clamp(left * 1000, 1.0, 1e9)));
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(from_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(from_);
      from_ = -1;
      continue;  // what is buffered is still read
    }
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::string ChildProcess::ReadRest(double timeout_s) {
  const double deadline = Now() + timeout_s;
  std::string text, line;
  while (ReadLine(line, std::max(0.0, deadline - Now()))) text += line + "\n";
  if (from_ < 0) text += buffer_;  // a last line without its end
  buffer_.clear();
  return text;
}

std::string ChildProcess::Log() const {
  std::ifstream in(log_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> ChildProcess::WaitForLog(std::string_view marker, double timeout_s) {
  const double deadline = Now() + timeout_s;
  for (;;) {
    const bool ended = !Running();  // read once more after the end: the line may be its last words
    const std::string text = Log();
    if (const size_t at = text.find(marker); at != std::string::npos) {
      const size_t from = at + marker.size(), end = text.find('\n', from);
      // Without a line end the value may be half written, so the log is read again on the next
      // round.
      if (end != std::string::npos) return text.substr(from, end - from);
    }
    if (ended || Now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int ChildProcess::Wait(double timeout_s) {
  const double deadline = Now() + timeout_s;
  while (Running() && Now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (Running()) {
    Kill();
    // Set after Kill, whose Reap has just written its own ending.
    ending_ = "hung";
    return -1;
  }
  // "exit 3" gives 3; a signal, a lost child or one that never started gives -1.
  return ending_.starts_with("exit ") ? std::stoi(ending_.substr(5)) : -1;
}

int ChildProcess::Stop(double timeout_s) {
  if (pid_ > 0) kill(pid_, SIGTERM);
  return Wait(timeout_s);
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

}  // namespace vx::test
