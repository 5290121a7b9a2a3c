#pragma once
#include <filesystem>
#include <optional>

namespace vx {

/// The writable data folder and the temporary folder.
/// Data: --data-dir, else $VENDRIX_DATA_DIR, else $XDG_DATA_HOME/vendrix, else ~/.local/share/vendrix.
/// Temp: <data>/tmp when the data folder was given explicitly (tests stay in their folder),
/// else $TMPDIR/vendrix.
class AppFolders {
 public:
  /// Sets the data folder explicitly (nullopt goes back to the environment's choice).
  static void Configure(std::optional<std::filesystem::path> data_dir);
  static std::filesystem::path Data();
  static std::filesystem::path Temp();
};

}  // namespace vx
