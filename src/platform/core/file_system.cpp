/*
 * Moves whole files between memory and disk through POSIX descriptors and std::filesystem.
 * ReadText and ReadPlayerFile both go through Read, which opens first and then checks the opened
 * descriptor; they differ in what they do with a foreign file. A write runs from the temporary
 * file through fsync to the rename, and the listener hears of it last. The listener and the crash
 * flag are globals, so they act on every call in the process.
 */
#include "platform/core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <algorithm>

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
  // A new regular file every time: whatever a kill or someone else left under the temporary name
  // (a FIFO would block the open, a link would send the text elsewhere) is removed first, and the
  // exclusive create never follows a link.
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    // write may take fewer bytes than offered: if it takes 4,096 of 10,000, the loop goes on with
    // the remaining 5,904.
    data += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the caller renames the file, or a crash could leave the final
  // name on incomplete content. close stands first in the condition below so that the descriptor
  // is released even when fsync failed.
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

std::string SizeText(std::uintmax_t bytes) {
  if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10)) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}
}  // namespace

FileRead FileSystem::Read(const fs::path& path, std::uintmax_t max_bytes) {
  FileRead result;
  const auto refuse = [&result](FileRead::Refusal refusal, std::string why) {
    result.refusal = refusal;
    result.why = std::move(why);
    return std::move(result);
  };
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // errno is copied before anything else runs, because building the text or closing the
    // descriptor may overwrite it.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return refuse(FileRead::Refusal::Missing, "does not exist");
    if (error == ENXIO) return refuse(FileRead::Refusal::NotAFile, "is a socket, not a file");
    return refuse(FileRead::Refusal::Unreadable, std::string("cannot be opened (") + std::strerror(error) + ")");
  }
  struct stat st {};
  // Examining the descriptor instead of the path ties the check to the very file that is read,
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return refuse(FileRead::Refusal::Unreadable, std::string("cannot be examined (") + std::strerror(error) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(FileRead::Refusal::NotAFile, std::string("is ") + KindOf(st.st_mode) + ", not a file");
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  const std::string too_large = ", more than the " + SizeText(max_bytes) + " such a file can hold";
  if (size > max_bytes) {
    ::close(fd);
    return refuse(FileRead::Refusal::TooLarge, "holds " + SizeText(size) + too_large);
  }
  // Read to the end, but never past the limit: the file may grow while it is read.
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t filled = 0;
  for (;;) {
    // The buffer may grow to one byte past the limit, which tells a full file from one too large.
    // With a limit of 4,096 and a file of that size it grows to 4,097 bytes: a read of 0 then
    // accepts the file, one more byte refuses it.
    if (filled == bytes.size()) {
      if (bytes.size() > max_bytes) break;
      bytes.resize(std::min<std::uintmax_t>(max_bytes + 1, bytes.size() + 4096));
    }
    ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return refuse(FileRead::Refusal::Unreadable, std::string("cannot be read (") + std::strerror(error) + ")");
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  ::close(fd);
  if (filled > max_bytes) return refuse(FileRead::Refusal::TooLarge, "grew beyond " + SizeText(max_bytes) + too_large);
  // Cuts off unused buffer space. An empty file yields an empty string, not nullopt.
  bytes.resize(filled);
  result.bytes = std::move(bytes);
  return result;
}

std::optional<std::string> FileSystem::ReadText(const fs::path& path, std::uintmax_t max_bytes) {
  FileRead read = Read(path, max_bytes);
  if (read.IsForeign()) Log::Warning(path.string() + " was not read: it " + read.why);
  return std::move(read.bytes);
}

FileRead FileSystem::ReadPlayerFile(const fs::path& path, std::uintmax_t max_bytes, std::string_view what) {
  FileRead read = Read(path, max_bytes);
  // Missing and unreadable files stay where they are. The caller still gets the refusal after the
  // file was moved.
  if (read.IsForeign()) SetAside(path, std::string(what) + " refused: it " + read.why);
  return read;
}

bool FileSystem::WriteTextAtomic(const fs::path& path, std::string_view text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  // The suffix goes after the whole name, which keeps the file in the target's folder, so the
  // rename need not cross file systems. RemoveStaleTemporaries looks for this ending.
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
  // Renaming onto an existing file would replace it, so a second file set aside within the same
  // second gets "-1", the next "-2".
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
    // Entries directly in the folder have depth 0, so with a limit of 1 the files one folder down
    // are still examined, but no deeper ones.
    if (it.depth() >= max_depth) it.disable_recursion_pending();
    const fs::path& path = it->path();
    std::error_code type_ec;
    // is_regular_file follows links, hence the separate symlink test. The entry has its own error
    // codes because the walk ends as soon as ec is set.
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
