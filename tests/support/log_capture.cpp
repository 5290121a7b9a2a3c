/*
 * Collects log lines through a sink of its own and puts the former sink back at the end, so nested
 * captures must end in reverse order.
 */
#include "support/log_capture.h"

namespace vx::test {

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
    // Both lists grow together, as Warnings pairs them by index.
    lines_.emplace_back(line);
    levels_.push_back(level);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> LogCapture::Warnings() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (levels_[i] != LogLevel::Info) out.push_back(lines_[i]);
  return out;
}

}  // namespace vx::test
