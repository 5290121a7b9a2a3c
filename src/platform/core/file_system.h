#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// File operations the game needs. Writes are atomic: the text goes to a temporary file
/// beside the target, is flushed to disk, then renamed over it, so a crash leaves the old
/// or the new content and never a broken file.
class FileSystem {
 public:
  /// Whole file as bytes; nullopt (no log line) when it does not exist or cannot be read.
  static std::optional<std::string> ReadText(const std::filesystem::path& path);
  /// Atomic write; creates missing parent folders. False (with a warning) on failure.
  static bool WriteTextAtomic(const std::filesystem::path& path, std::string_view text);
  /// Renames a file that could not be parsed to "<name>.broken-<timestamp>" and logs a warning
  /// naming both. Returns the new path, or nullopt when the rename failed.
  static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                                       std::string_view why);
  /// Removes the temporary files (".tmp") a killed write left under `folder`, at most `max_depth`
  /// folders down and looking at no more than 10,000 entries. Answers how many were removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder, int max_depth = 4);
  static bool Exists(const std::filesystem::path& path);
  static bool CreateDirectories(const std::filesystem::path& path);

  /// Told the path of every file the atomic writes and SetAside changed, after the change (a
  /// browser's data folder copies them to its lasting storage from there). Empty: nobody.
  static void SetChangeListener(std::function<void(const std::filesystem::path&)> listener);

  /// Test hook: when set, WriteTextAtomic stops after writing the temporary file and before the
  /// rename, as a crash there would, and returns false.
  static void SimulateCrashBeforeRename(bool on);
};

}  // namespace vx
