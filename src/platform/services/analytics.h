#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// One recorded analytics event.
struct AnalyticsEvent {
  std::string name;       ///< e.g. "LevelCompleted"
  nlohmann::json values;  ///< object of the named values
  std::string time;       ///< ISO-8601 UTC, e.g. "2024-05-01T12:34:56Z"
};

/// The analytics event sink: every event becomes one JSON line
/// {"event":name,"values":{...},"time":"...Z"} appended to a file, and the recent events stay in
/// memory for tests and the console.
class Analytics {
 public:
  /// Events go to `file` (its folder is created when missing). Past `max_file_bytes` the file is
  /// renamed to "<file>.1" (replacing an older one) and a new one is started.
  explicit Analytics(std::filesystem::path file, std::size_t max_file_bytes = 4 << 20);

  /// Records an event; a failed write logs a warning and the event is still kept in memory.
  void Record(std::string_view name, const std::map<std::string, nlohmann::json>& values = {});
  /// The recorded events, oldest first (the last kMaxKept of them).
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }

  static constexpr std::size_t kMaxKept = 1000;

 private:
  bool Append(const std::string& line);

  std::filesystem::path file_;
  std::size_t max_file_bytes_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace vx
