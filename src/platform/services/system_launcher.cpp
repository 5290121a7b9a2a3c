/*
 * Opens an address by spawning a desktop program and deals with that program's failure on later
 * calls. Open() checks the address, then StartFrom() walks openers_ until a program starts and
 * records it in running_ with its index. ReapFinished() collects ended children; after a quick
 * failure it calls StartFrom() again from the next index, and an address with no opener left goes
 * to failures_ for TakeFailures(). No thread or signal handler is involved, so a failure is
 * noticed only during one of these calls.
 */
#include "platform/services/system_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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
    // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
    // character; as unsigned char it is 195.
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

}  // namespace

std::vector<SystemLauncher::Opener> SystemLauncher::DesktopOpeners(const char* browser) {
  std::vector<Opener> openers;
  std::string_view list = browser != nullptr ? browser : "";
  // For example, "firefox -P x::chromium" gives {firefox, -P, x} and {chromium}: the empty command
  // between the two colons yields no words and is dropped, as are the empty words between repeated
  // spaces.
  while (!list.empty()) {
    const size_t colon = list.find(':');
    std::string_view command = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    Opener words;
    while (!command.empty()) {
      const size_t space = command.find(' ');
      if (space != 0) words.emplace_back(command.substr(0, space));
      command = space == std::string_view::npos ? std::string_view{} : command.substr(space + 1);
    }
    if (!words.empty()) openers.push_back(std::move(words));
  }
  openers.push_back({"xdg-open"});
  for (const std::string& known : KnownBrowsers()) openers.push_back({known});
  return openers;
}

const std::vector<std::string>& SystemLauncher::KnownBrowsers() {
  // Debian's own choice first (the alternatives system), then browsers by their program names.
  static const std::vector<std::string> browsers = {"sensible-browser", "x-www-browser", "firefox", "firefox-esr",
                                                    "chromium", "chromium-browser", "google-chrome", "epiphany-browser"};
  return browsers;
}

SystemLauncher::SystemLauncher() : openers_(DesktopOpeners(std::getenv("BROWSER"))) {}

SystemLauncher::SystemLauncher(std::string opener) : openers_{{std::move(opener)}} {}

SystemLauncher::SystemLauncher(std::vector<Opener> openers) : openers_(std::move(openers)) {}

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

// A true result means that a program started, not that the address was shown; a failure after that
// comes out through TakeFailures().
bool SystemLauncher::Open(std::string_view url) {
  ReapFinished();
  if (!IsAllowed(url)) {
    Log::Warning("refused to open \"" + std::string(HasControlCharacters(url) ? "(address with control characters)" : url) +
                 "\": only http, https, mailto and app-store addresses are opened");
    return false;
  }
  if (StartFrom(0, std::string(url))) return true;
  Log::Warning("no opener could be started for " + std::string(url) +
               " (set BROWSER to the command of a browser; see the README)");
  return false;
}

bool SystemLauncher::StartFrom(size_t first, const std::string& address) {
  for (size_t i = first; i < openers_.size(); ++i) {
    // A copy, since the placeholders are filled in below and openers_ must stay a template for
    // later addresses.
    std::vector<std::string> words = openers_[i];
    if (words.empty()) continue;
    bool placed = false;
    for (std::string& w : words) {
      std::string out;
      for (size_t k = 0; k < w.size(); ++k) {
        // The scan from left to right takes "%%" as a pair, so "%%s" becomes the text "%s", while
        // "--url=%s" becomes "--url=" and the address.
        if (w[k] == '%' && k + 1 < w.size() && w[k + 1] == 's') {
          out += address;
          placed = true;
          ++k;
        } else if (w[k] == '%' && k + 1 < w.size() && w[k + 1] == '%') {
          out += '%';
          ++k;
        } else {
          out += w[k];
        }
      }
      w = std::move(out);
    }
    if (!placed) words.push_back(address);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the spawn
    // returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The opener gets no standard input and must not write into the game's standard output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
      Log::Info("could not start " + openers_[i].front() + " to open " + address + ": " + std::strerror(err));
      continue;
    }
    running_.push_back({pid, address, std::chrono::steady_clock::now(), i});
    return true;
  }
  return false;
}

std::size_t SystemLauncher::ReapFinished() {
  const auto now = std::chrono::steady_clock::now();
  // erase_if() is walking running_ and StartFrom() appends to it, so failed openers are copied
  // here and their successors started only after the walk.
  std::vector<Running> retry;  // failed soon: the next opener has a go
  std::erase_if(running_, [this, now, &retry](const Running& opener) {
    int status = 0;
    pid_t r = ::waitpid(opener.pid, &status, WNOHANG);
    // waitpid() gives 0 for a child that is still running; that entry falls through to the last
    // return and stays.
    if (r == opener.pid) {
      // Death by a signal counts as a failure too, not just a non-zero exit status.
      const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      if (failed && now - opener.started <= kFailureWindow) {
        Log::Info(openers_[opener.opener].front() + " could not open " + opener.url);
        retry.push_back(opener);
      }
      return true;
    }
    // ECHILD: someone else reaped it (or SIGCHLD is ignored); either way it is gone.
    return r < 0 && errno != EINTR;
  });
  for (const Running& failed : retry) {
    // Starting after the failed index moves an address only forward through the list: with three
    // openers, a failure of index 2 starts at 3, finds none and is reported.
    if (StartFrom(failed.opener + 1, failed.url)) continue;
    Log::Warning("no browser could open " + failed.url + " (set BROWSER to the command of a browser; see the README)");
    failures_.push_back(failed.url);
  }
  return running_.size();
}

std::vector<std::string> SystemLauncher::TakeFailures() {
  ReapFinished();
  return std::exchange(failures_, {});
}

}  // namespace vx
