/*
 * Runs a program as a child process, either in conversation or in one go, and holds the file
 * helpers that go with it. The conversational class keeps two pipes: a sent line goes to the
 * child's standard input, and its output collects in a buffer that is cut into lines and parsed as
 * JSON. Finishing closes the input and waits, after which the stored ending tells how the child
 * went. One-shot runs share a single fork-and-wait helper, take their input from a file and return
 * the ending as text.
 */
#include "reliability/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace vx::tools {
namespace fs = std::filesystem;

namespace {
// Monotonic seconds, so a change of the system clock cannot shorten or stretch a deadline.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

GameProcess::GameProcess(const Options& options) {
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  // These copies are made before the fork, so the child finds them ready when it calls exec.
  std::string program = options.program.string();
  std::string data = options.data_dir.string();
  std::string log = options.log_file.string();
  std::string assets = options.assets ? options.assets->string() : std::string();
  const auto environment = options.environment;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (err >= 0) dup2(err, 2);
    // If the child kept this write end of its own input, it would never see end of input when
    // Finish closes the parent's end.
    close(in[1]);
    close(out[0]);
    if (!assets.empty()) setenv("VENDRIX_ASSETS", assets.c_str(), 1);
    // Set after the assets folder and overwriting, so an entry named VENDRIX_ASSETS here wins over
    // options.assets.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execl(program.c_str(), program.c_str(), "--headless", "--script", "-", "--data-dir", data.c_str(),
          static_cast<char*>(nullptr));
    // Reached when exec fails. _exit leaves the parent's copied output buffers unflushed, and the
    // failure shows up as "exit 127".
    _exit(127);
  }
  close(in[0]);
  // With the parent's copy closed, reading gives end of file once the child's side is gone,
  // instead of waiting until the timeout.
  close(out[1]);
  if (pid_ < 0) {
    close(in[1]);
    close(out[0]);
    return;
  }
  to_ = in[1];
  from_ = out[0];
  signal(SIGPIPE, SIG_IGN);  // a killed game must not take the tool with it
}

GameProcess::~GameProcess() {
  if (pid_ > 0) Kill();
  if (to_ >= 0) close(to_);
  if (from_ >= 0) close(from_);
}

// A pipe may take just part of the text, so the rest is written in a loop. With SIGPIPE ignored, a
// game that has ended makes write fail, and this returns false.
bool GameProcess::Send(const std::string& line) {
  if (to_ < 0) return false;
  std::string text = line + "\n";
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(to_, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Whole lines already buffered are served first, even after end of file. On a timeout a partial
// line stays in buffer_ and the next call goes on with it.
bool GameProcess::ReadLine(std::string& line, double timeout_s) {
  double deadline = Now() + timeout_s;
  for (;;) {
    size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    if (from_ < 0) return false;
    double left = deadline - Now();
    if (left <= 0) return false;
    pollfd fd{from_, POLLIN, 0};
    // At least 1 ms: 0.4 ms left would be cut to 0 and make the loop spin.
    int ready = poll(&fd, 1, static_cast<int>(std::max(1.0, left * 1000)));
    if (ready <= 0) continue;
    char chunk[4096];
    ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) {
      close(from_);
      from_ = -1;
      continue;  // what is buffered is still read
    }
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Question and answer are paired by order alone, so the game has to print one line for each line
// sent. No answer in time and an answer that is not JSON both give nullopt.
std::optional<nlohmann::json> GameProcess::Ask(const std::string& line, double timeout_s) {
  if (!Send(line)) return std::nullopt;
  std::string answer;
  if (!ReadLine(answer, timeout_s)) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// The timeout starts again for each line; reading stops at end of file or after that long without
// a full line. Lines that are not JSON are dropped.
std::vector<nlohmann::json> GameProcess::ReadAnswers(double timeout_s) {
  std::vector<nlohmann::json> out;
  std::string line;
  while (ReadLine(line, timeout_s)) {
    nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_discarded()) out.push_back(std::move(json));
  }
  return out;
}

void GameProcess::Reap(bool wait) {
  if (pid_ <= 0) return;
  int status = 0;
  pid_t got = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (got != pid_) return;
  ending_ = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                              : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // Marks the child as collected, so a later Kill cannot hit another process that was given the
  // same number.
  pid_ = -1;
}

void GameProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

// End of input asks the game to stop; it is then polled every 5 ms. An ending of "exit 3" returns
// 3, while a signal or a hang returns -1.
int GameProcess::Finish(double timeout_s) {
  if (to_ >= 0) {
    close(to_);
    to_ = -1;
  }
  double deadline = Now() + timeout_s;
  while (pid_ > 0 && Now() < deadline) {
    Reap(false);
    if (pid_ > 0) usleep(5000);
  }
  if (pid_ > 0) {
    Kill();
    // Replaces the "signal 9" that Kill has just recorded, so a timeout can be told from a crash.
    ending_ = "hung";
    return -1;
  }
  return ending_.starts_with("exit ") ? std::atoi(ending_.c_str() + 5) : -1;
}

namespace {
// Forks `argv` with the given environment, standard input from `input` (or /dev/null) and the
// other outputs to `log`; waits at most `timeout_s` and says how it ended.
std::string RunOnce(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& environment,
                    const fs::path& input, const fs::path& log, double timeout_s) {
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    if (in >= 0) dup2(in, 0);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return "not started";
  const double deadline = Now() + timeout_s;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "hung";
    }
    usleep(5000);
  }
  return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                           : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

std::string RunReplay(const fs::path& program, const fs::path& file, const std::optional<fs::path>& assets,
                      const fs::path& log, double timeout_s) {
  std::vector<std::pair<std::string, std::string>> environment = {{"VENDRIX_GAME_SERVER_URL", ""}, {"VENDRIX_CONFIG_HOST", ""}};
  if (assets) environment.push_back({"VENDRIX_ASSETS", assets->string()});
  return RunOnce({program.string(), "--headless", "--replay", file.string()}, environment, {}, log, timeout_s);
}

// The script file becomes standard input, which "-" reads, and the answers go to the log. The
// assets folder is added last, so here it wins over the same name in options.environment.
std::string RunScript(const GameProcess::Options& options, const fs::path& script, double timeout_s) {
  std::vector<std::pair<std::string, std::string>> environment = options.environment;
  if (options.assets) environment.push_back({"VENDRIX_ASSETS", options.assets->string()});
  return RunOnce({options.program.string(), "--headless", "--script", "-", "--data-dir", options.data_dir.string()},
                 environment, script, options.log_file, timeout_s);
}

// Paths are relative to root and sorted, since directory order is unspecified and a seeded draw
// needs a stable list. FIFOs and links to devices are left out; a root that cannot be opened gives
// an empty list.
std::vector<fs::path> FilesUnder(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root));
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::error_code ec;
  // Tested before opening: a FIFO could block the open, and a link to /dev/zero would never end.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Indexed by level number, with slot 0 unused: 12 levels give 13 entries, and Level3 with Score
// 103 lands in scores[3]. A missing level or score reads as 0, as does everything in text that
// does not parse.
std::vector<int> ScoresOfFile(const std::string& text, int levels) {
  std::vector<int> scores(static_cast<size_t>(levels) + 1, 0);
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return scores;
  for (int n = 1; n <= levels; ++n) {
    pugi::xml_node element = doc.document_element().child(("Level" + std::to_string(n)).c_str());
    if (element) scores[static_cast<size_t>(n)] = element.attribute("Score").as_int();
  }
  return scores;
}

}  // namespace vx::tools
