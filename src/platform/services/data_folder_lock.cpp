/*
 * Holds a folder by an exclusive flock on a file inside it, for as long as the returned object
 * lives. An object with a descriptor owns the lock, an object with -1 goes on unlocked after a
 * warning, and null means the lock is already taken.
 */
#include "platform/services/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

namespace vx {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Log::Warning("data folder: no lock file " + file.string() + " (" + std::strerror(errno) +
                 "); another game on this folder would not be noticed");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal interrupted the call before it was decided, so it is tried again.
    if (errno == EINTR) continue;
    // Kept first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    Log::Warning("data folder: " + file.string() + " cannot be locked (" + std::strerror(error) + ")");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

}  // namespace vx
