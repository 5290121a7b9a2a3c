#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class LevelItem;

/// The developer's capture tool: writes a rectangle of the screen as a PNG named after a level
/// (or after the time, with the suffix "P"). The output folder is a setting: SetOutputFolder,
/// else $VENDRIX_CAPTURE_DIR, else "Captures" in the data folder. One instance at a time; it does
/// not survive scene loads.
class HiResScreenShots : public Component {
 public:
  static constexpr std::string_view kTypeName = "HiResScreenShots";
  static constexpr std::string_view kFolderVariable = "VENDRIX_CAPTURE_DIR";
  /// The suffix that names a capture after the time instead of a level.
  static constexpr std::string_view kTimeSuffix = "P";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;

  static HiResScreenShots* Instance();

  /// Sets the output folder (nullopt goes back to the environment's or the default).
  static void SetOutputFolder(std::optional<std::filesystem::path> folder);
  static std::filesystem::path OutputFolder();

  /// Stores the level, the rectangle (truncated to whole pixels) and the suffix, then captures at
  /// the end of the frame. `done` (optional) receives the file, or nullopt when nothing was written.
  using Done = std::function<void(const std::optional<std::filesystem::path>& file)>;
  void TakeHiResShot(const LevelItem* _levelItem, float _offsetW, float _offsetH, float _w, float _h,
                     std::string _suffix, Done done = nullptr);

  /// The file a capture goes to, its folders created: with the suffix "P" "{folder}/{time}_{w}x{h}.png"
  /// (time as yyyy_MM_dd_ffffff); otherwise "{folder}/{world}/{episode}[/{suffix}]/
  /// Level_{world}.{episode}.{level}[-{suffix}].png". Nullopt when a folder cannot be made or a
  /// level-named capture has no level.
  static std::optional<std::filesystem::path> ScreenShotName(const std::filesystem::path& folder, const LevelItem* level,
                                                             int width, int height, std::string_view suffix,
                                                             std::chrono::system_clock::time_point now);
  /// "yyyy_MM_dd_ffffff" in local time (ffffff: the millionths of the current second).
  static std::string TimeStamp(std::chrono::system_clock::time_point now);

  int offsetWidth = 0;
  int offsetHeight = 0;
  int resWidth = 800;
  int resHeight = 600;
  std::string suffix;
  const LevelItem* levelItem() const { return level_item_; }

 private:
  void Capture(Done done);
  const LevelItem* level_item_ = nullptr;
};

}  // namespace vx
