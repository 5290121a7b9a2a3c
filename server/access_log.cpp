/*
 * Appends one JSON line per request to a stream chosen at construction; a null stream means
 * logging is off, and Write then returns at once. Each line is put together before the mutex is
 * taken, then written and flushed under it, so lines from concurrent requests do not mix.
 */
#include "server/access_log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

namespace vxs {

AccessLog::AccessLog(const std::string& target) {
  if (target == "off" || target.empty()) return;
  if (target == "-") {
    // Standard output is borrowed: owned_ stays false, so the destructor leaves it open.
    file_ = stdout;
    return;
  }
  file_ = std::fopen(target.c_str(), "a");
  owned_ = file_ != nullptr;
  if (!file_) std::fprintf(stderr, "vendrix-server: cannot open the access log %s; access logging is off\n",
                           target.c_str());
}

AccessLog::~AccessLog() {
  if (owned_) std::fclose(file_);
}

void AccessLog::Write(std::string_view client, std::string_view method, std::string_view path, int status,
                      double seconds, size_t bytes) {
  if (!file_) return;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part within the second: 1700000000123 ms leaves 123, printed as .123.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  // The path is the client's text: the JSON writer escapes it, and replaces invalid UTF-8.
  nlohmann::ordered_json line = {{"time", stamp},   {"client", client}, {"method", method}, {"path", path},
                         {"status", status}, {"ms", seconds * 1000.0}, {"bytes", bytes}};
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

}  // namespace vxs
