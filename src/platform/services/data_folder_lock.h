#pragma once
#include <filesystem>
#include <memory>

namespace vx {

/// One game at a time on a data folder: an exclusive lock on "<folder>/vendrix.lock" (flock), held
/// for the life of the object. The kernel lets it go when the process ends, however it ends (a
/// crash or a kill -9 leaves no stale lock behind), so there is no lock to clean up by hand.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "vendrix.lock";

  /// Takes the folder's lock; null when another process holds it. A folder where no lock file can
  /// be made (read-only) is not locked but not refused either: nothing can be written there anyway.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vx
