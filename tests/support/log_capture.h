#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace vx::test {

/// Captures every log line while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  /// True when some line contains the text.
  bool Contains(std::string_view text) const;
  /// Lines at warning level or above.
  std::vector<std::string> Warnings() const;

 private:
  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;
  Log::Sink previous_;
};

}  // namespace vx::test
