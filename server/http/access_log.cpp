/*
 * Turns each event into a JSON line on the caller's thread and appends it to pending_, which
 * FlushLoop swaps out and writes without holding the mutex, so callers don't wait for the disk.
 * The constructor settles file_ before it starts the thread, and nothing changes it afterwards, so
 * it is read without the lock. The destructor joins the thread before closing the file, because
 * the last batch is still written to it.
 */
#include "server/http/access_log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

namespace vxs {

AccessLog::AccessLog(const std::string& target) {
  if (target == "off" || target.empty()) return;
  if (target == "-") {
    file_ = stdout;
  } else {
    file_ = std::fopen(target.c_str(), "a");
    owned_ = file_ != nullptr;
    if (!file_) {
      std::fprintf(stderr, "vendrix-server: cannot open the access log %s; access logging is off\n", target.c_str());
      return;
    }
  }
  flusher_ = std::thread([this] { FlushLoop(); });
}

AccessLog::~AccessLog() {
  if (flusher_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so the change can't slip in between FlushLoop's check of closing_ and
      // its wait, where the wake-up would be lost.
      closing_ = true;
    }
    wake_.notify_one();
    flusher_.join();
  }
  if (owned_) std::fclose(file_);
}

void AccessLog::FlushLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return closing_; });
    std::string lines;
    lines.swap(pending_);
    // Read under the same lock as the swap: once closing_ is seen, this batch holds everything
    // queued before it.
    bool last = closing_;
    lock.unlock();
    if (!lines.empty()) {
      std::fwrite(lines.data(), 1, lines.size(), file_);
      std::fflush(file_);
    }
    if (last) return;
    lock.lock();
  }
}

std::string AccessLog::Stamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return stamp;
}

void AccessLog::Write(std::string_view client, std::string_view method, std::string_view path, int status,
                      double seconds, size_t bytes) {
  // Without a file no thread runs to empty pending_, so queued lines would pile up.
  if (!file_) return;
  // The path is the client's text: the JSON writer escapes it, and replaces invalid UTF-8.
  nlohmann::ordered_json line = {{"time", Stamp()},  {"client", client}, {"method", method}, {"path", path},
                                 {"status", status}, {"ms", seconds * 1000.0}, {"bytes", bytes}};
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard lock(mutex_);
  pending_ += text;
}

void AccessLog::Dropped(std::string_view client, std::string_view why) {
  if (!file_) return;
  nlohmann::ordered_json line = {{"time", Stamp()}, {"client", client}, {"dropped", why}};
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard lock(mutex_);
  pending_ += text;
}

}  // namespace vxs
