#pragma once
#include <sys/types.h>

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

 private:
  std::string opener_;
  std::vector<pid_t> running_;
};

}  // namespace vx
