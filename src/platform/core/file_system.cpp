#include "platform/core/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace vx {
namespace fs = std::filesystem;
namespace {
bool g_crash_before_rename = false;
std::function<void(const fs::path&)> g_change_listener;

void Changed(const fs::path& path) {
  if (g_change_listener) g_change_listener(path);
}

bool WriteAndSync(const fs::path& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}
}  // namespace

std::optional<std::string> FileSystem::ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

bool FileSystem::WriteTextAtomic(const fs::path& path, std::string_view text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp";
  if (!WriteAndSync(temp, text)) {
    Log::Warning("could not write " + temp.string());
    fs::remove(temp, ec);
    return false;
  }
  if (g_crash_before_rename) return false;
  fs::rename(temp, path, ec);
  if (ec) {
    Log::Warning("could not replace " + path.string() + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  Changed(path);
  return true;
}

std::optional<fs::path> FileSystem::SetAside(const fs::path& path, std::string_view why) {
  fs::path aside = path;
  aside += ".broken-" + Timestamp();
  for (int i = 1; fs::exists(aside); ++i) {
    aside = path;
    aside += ".broken-" + Timestamp() + "-" + std::to_string(i);
  }
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Warning(std::string(why) + ": " + path.string() + " could not be set aside: " + ec.message());
    return std::nullopt;
  }
  Log::Warning(std::string(why) + ": " + path.string() + " was kept aside as " + aside.string());
  Changed(aside);
  return aside;
}

int FileSystem::RemoveStaleTemporaries(const fs::path& folder, int max_depth) {
  std::error_code ec;
  int removed = 0, seen = 0;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (++seen > 10000) break;
    if (it.depth() >= max_depth) it.disable_recursion_pending();
    const fs::path& path = it->path();
    std::error_code type_ec;
    if (path.extension() != ".tmp" || !it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    std::error_code remove_ec;
    if (fs::remove(path, remove_ec)) {
      ++removed;
      Log::Info("removed " + path.string() + ", left by a write that did not finish");
    }
  }
  return removed;
}

bool FileSystem::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool FileSystem::CreateDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return !ec && fs::is_directory(path, ec);
}

void FileSystem::SimulateCrashBeforeRename(bool on) { g_crash_before_rename = on; }

void FileSystem::SetChangeListener(std::function<void(const fs::path&)> listener) {
  g_change_listener = std::move(listener);
}

}  // namespace vx
