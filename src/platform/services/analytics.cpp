#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// True when the file is missing, empty, or its last byte ends a line.
bool EndsWithNewline(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return true;
  char last = '\n';
  return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace

Analytics::Analytics(std::filesystem::path file, std::size_t max_file_bytes)
    : file_(std::move(file)), max_file_bytes_(max_file_bytes) {}

void Analytics::Record(std::string_view name, const std::map<std::string, nlohmann::json>& values) {
  AnalyticsEvent event{std::string(name), nlohmann::json::object(), UtcNow()};
  for (const auto& [key, value] : values) event.values[key] = value;
  nlohmann::json line = {{"event", event.name}, {"values", event.values}, {"time", event.time}};
  // Invalid UTF-8 in a value becomes replacement characters rather than a lost event.
  if (!Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
    Log::Warning("analytics event \"" + event.name + "\" could not be written to " + file_.string());
  }
  if (events_.size() >= kMaxKept) events_.erase(events_.begin());
  events_.push_back(std::move(event));
}

bool Analytics::Append(const std::string& line) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(file_, ec);
  if (!ec && max_file_bytes_ > 0 && size >= max_file_bytes_) {
    std::filesystem::path old = file_;
    old += ".1";
    std::filesystem::rename(file_, old, ec);
  }
  if (file_.has_parent_path()) FileSystem::CreateDirectories(file_.parent_path());
  // One write per line with O_APPEND: a crash can at worst cut the last line short.
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    // Something that is no file in the log's place (a FIFO would fill and block): kept aside, and
    // the log starts again beside it.
    ::close(fd);
    FileSystem::SetAside(file_, "analytics log refused: it is no regular file");
    fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  if (fd < 0) return false;
  // A line cut short by an earlier crash is closed first so the new one stays readable.
  std::string text = EndsWithNewline(fd) ? line : "\n" + line;
  bool ok = true;
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace vx
