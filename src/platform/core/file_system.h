#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// What a checked read found: the bytes, or why there are none.
struct FileRead {
  enum class Refusal : std::uint8_t {
    None,        ///< read: `bytes` holds the whole file
    Missing,     ///< there is no such file
    NotAFile,    ///< a folder, a FIFO, a device, a socket (or a link to one) stands in its place
    TooLarge,    ///< larger than the limit the caller set for this kind of file
    Unreadable,  ///< the system refused to open or read it
  };
  std::optional<std::string> bytes;
  Refusal refusal = Refusal::None;
  /// For a log line or a message: "is a FIFO, not a file", "holds 7 GB, more than the 1 MB ..."
  std::string why;
  /// Something stands there that is not what a file of this kind can be: set it aside.
  bool IsForeign() const { return refusal == Refusal::NotAFile || refusal == Refusal::TooLarge; }
};

/// File operations the game needs. Writes are atomic: the text goes to a temporary file
/// beside the target, is flushed to disk, then renamed over it, so a crash leaves the old
/// or the new content and never a broken file.
class FileSystem {
 public:
  /// Limits of the files the game reads, each a good deal above what it ever writes or ships.
  static constexpr std::uintmax_t kMaxDataFile = 64u << 20;      ///< shipped data (scenes, tables, pictures)
  static constexpr std::uintmax_t kMaxSmallFile = 1u << 20;      ///< score files, preferences, settings, queues
  static constexpr std::uintmax_t kMaxTinyFile = 4u << 10;       ///< one identifier

  /// The one checked read every file goes through: a regular file only (never blocks on a FIFO or
  /// reads a device without end), at most `max_bytes`.
  static FileRead Read(const std::filesystem::path& path, std::uintmax_t max_bytes);
  /// Whole file as bytes; nullopt when it does not exist or cannot be read (no log line), or when
  /// it is no regular file or larger than `max_bytes` (a warning says which).
  static std::optional<std::string> ReadText(const std::filesystem::path& path, std::uintmax_t max_bytes = kMaxDataFile);
  /// A read of the player's own data (`what` names it in the log): what stands in the file's place
  /// and is no regular file of a sensible size is refused and set aside like a damaged file, so that
  /// the next write can put a real file there.
  static FileRead ReadPlayerFile(const std::filesystem::path& path, std::uintmax_t max_bytes, std::string_view what);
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
