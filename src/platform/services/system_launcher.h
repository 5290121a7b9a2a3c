#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// Opens an address with the desktop's handler (web pages, mail, app-store links). The opener
/// is started directly with an argument vector, never through a shell, and is not waited for:
/// finished openers are reaped without blocking on later calls.
class SystemLauncher {
 public:
  /// `opener` is the program run with the address as its only argument (searched in PATH).
  explicit SystemLauncher(std::string opener = "xdg-open");
  ~SystemLauncher();
  SystemLauncher(const SystemLauncher&) = delete;
  SystemLauncher& operator=(const SystemLauncher&) = delete;

  /// Starts the opener for `url`; false (warning) when the address is refused or the opener
  /// could not be started.
  bool Open(std::string_view url);
  /// True for http(s) addresses with a host, mailto: and app-store links (market:, itms-apps:,
  /// itms-appss:, itms:), free of control characters.
  static bool IsAllowed(std::string_view url);
  /// Collects openers that have ended (never blocks); returns how many are still running.
  std::size_t ReapFinished();
  /// Addresses whose opener ended in failure (xdg-open finds no browser or store application:
  /// it exits with a non-zero status) within `kFailureWindow` of being started, since the last
  /// call. An opener that runs the browser itself may end much later, whatever its status: that
  /// says nothing about the address.
  std::vector<std::string> TakeFailures();
  static constexpr std::chrono::seconds kFailureWindow{10};

 private:
  struct Running {
    pid_t pid;
    std::string url;
    std::chrono::steady_clock::time_point started;
  };
  std::string opener_;
  std::vector<Running> running_;
  std::vector<std::string> failures_;
};

}  // namespace vx
