#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace vxs {

/// One JSON line per request: time, client, method, path, status, duration, answer size. Bodies,
/// signatures and e-mail addresses never reach it.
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

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

}  // namespace vxs
