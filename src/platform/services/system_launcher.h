#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// Opens an address with the desktop's handler (web pages, mail, app-store links). Openers are
/// tried in turn until one works: each is started directly with an argument vector, never through
/// a shell, and is not waited for (finished openers are reaped without blocking on later calls);
/// one that cannot be started, or that ends in failure soon after, hands the address to the next.
class SystemLauncher {
 public:
  /// One opener: its program (searched in PATH) and arguments; a word holding "%s" takes the
  /// address there ("%%" is a "%"), else the address goes last.
  using Opener = std::vector<std::string>;
  /// The desktop's openers, in order: the commands of `browser` (the BROWSER variable: commands
  /// separated by ':', words by spaces, e.g. "chromium --no-sandbox"), then xdg-open, then the
  /// known browsers.
  static std::vector<Opener> DesktopOpeners(const char* browser);
  static const std::vector<std::string>& KnownBrowsers();
  /// The desktop's openers with the BROWSER variable of this process.
  SystemLauncher();
  /// One program run with the address as its only argument.
  explicit SystemLauncher(std::string opener);
  explicit SystemLauncher(std::vector<Opener> openers);
  ~SystemLauncher();
  SystemLauncher(const SystemLauncher&) = delete;
  SystemLauncher& operator=(const SystemLauncher&) = delete;

  /// Starts the first opener that can be started for `url`; false (warning) when the address is
  /// refused or no opener could be started.
  bool Open(std::string_view url);
  /// True for http(s) addresses with a host, mailto: and app-store links (market:, itms-apps:,
  /// itms-appss:, itms:), free of control characters.
  static bool IsAllowed(std::string_view url);
  /// Collects openers that have ended (never blocks), handing the address of one that failed to
  /// the next opener; returns how many are still running.
  std::size_t ReapFinished();
  /// Addresses that every opener failed to open (xdg-open finds no browser or store application:
  /// it exits with a non-zero status; a browser that cannot start does too) within
  /// `kFailureWindow` of being started, since the last call. An opener that runs the browser
  /// itself may end much later, whatever its status: that says nothing about the address.
  std::vector<std::string> TakeFailures();
  static constexpr std::chrono::seconds kFailureWindow{10};
  const std::vector<Opener>& openers() const { return openers_; }

 private:
  struct Running {
    pid_t pid;
    std::string url;
    std::chrono::steady_clock::time_point started;
    size_t opener;  // which of the openers runs
  };
  /// Starts the openers from `first` on until one starts; false when none did.
  bool StartFrom(size_t first, const std::string& url);
  std::vector<Opener> openers_;
  std::vector<Running> running_;
  std::vector<std::string> failures_;
};

}  // namespace vx
