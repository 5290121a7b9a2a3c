/*
 * Starts an external program to open an address and keeps track of it without waiting. Open checks
 * the address with IsAllowed, spawns the opener and adds it to running_; ReapFinished later
 * removes the ended ones and puts early failures in failures_, which TakeFailures hands over.
 * Ended children are collected only during these calls, so one that ends after the last of them
 * stays uncollected until the next.
 */
#include "platform/services/system_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/log.h"

extern char** environ;

namespace vx {
namespace {

std::string LowerScheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme;
}

bool HasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative and count
    // as below 0x20.
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

}  // namespace

SystemLauncher::SystemLauncher(std::string opener) : opener_(std::move(opener)) {}

SystemLauncher::~SystemLauncher() {
  // Openers still running are left to the system; they are reparented when the game exits.
  ReapFinished();
}

bool SystemLauncher::IsAllowed(std::string_view url) {
  if (url.empty() || HasControlCharacters(url)) return false;
  std::string scheme = LowerScheme(url);
  std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
  if (scheme == "http" || scheme == "https") {
    // "//" and a host: "https:" alone or "https:///path" open nothing useful.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  if (scheme == "mailto" || scheme == "market" || scheme == "itms-apps" || scheme == "itms-appss" ||
      scheme == "itms") {
    return !rest.empty();
  }
  return false;
}

bool SystemLauncher::Open(std::string_view url) {
  ReapFinished();
  if (!IsAllowed(url)) {
    Log::Warning("refused to open \"" + std::string(HasControlCharacters(url) ? "(address with control characters)" : url) +
                 "\": only http, https, mailto and app-store addresses are opened");
    return false;
  }
  // posix_spawnp takes an argv of non-const char*, and a string_view need not end in a null, so
  // both strings are copied.
  std::string program = opener_;
  std::string address(url);
  char* argv[] = {program.data(), address.data(), nullptr};

  // The opener gets no standard input and must not write into the game's standard output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself; errno is not the place to look.
  if (err != 0) {
    Log::Warning("could not start " + opener_ + " to open " + address + ": " + std::strerror(err));
    return false;
  }
  running_.push_back({pid, address, std::chrono::steady_clock::now()});
  return true;
}

std::size_t SystemLauncher::ReapFinished() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(running_, [this, now](const Running& opener) {
    int status = 0;
    pid_t r = ::waitpid(opener.pid, &status, WNOHANG);
    // A result of 0 means still running: the entry stays for a later call.
    if (r == opener.pid) {
      // An opener ended by a signal counts as failed too.
      const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      if (failed && now - opener.started <= kFailureWindow) {
        Log::Warning(opener_ + " could not open " + opener.url);
        failures_.push_back(opener.url);
      }
      return true;
    }
    // ECHILD: someone else reaped it (or SIGCHLD is ignored); either way it is gone.
    return r < 0 && errno != EINTR;
  });
  return running_.size();
}

std::vector<std::string> SystemLauncher::TakeFailures() {
  ReapFinished();
  // Leaves the list empty, so a failure is reported once.
  return std::exchange(failures_, {});
}

}  // namespace vx
