#pragma once
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>

namespace vxs {

/// One JSON line per request: time, client, method, path, status, duration, answer size. Bodies,
/// signatures and e-mail addresses never reach it. Lines are gathered in memory and written by a
/// thread of the log's own every 200 ms (and when closed): one write per request under hundreds of
/// clients cost a third of the throughput.
class AccessLog {
 public:
  /// `target`: "-" for standard output, "off" for none, otherwise a file appended to.
  explicit AccessLog(const std::string& target);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view client, std::string_view method, std::string_view path, int status, double seconds,
             size_t bytes);
  /// A connection that ended without an answer to a request it began (a timeout, a header too
  /// large, a broken request): time, client, "dropped" and why.
  void Dropped(std::string_view client, std::string_view why);

 private:
  static std::string Stamp();
  void FlushLoop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool closing_ = false;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::thread flusher_;
};

}  // namespace vxs
