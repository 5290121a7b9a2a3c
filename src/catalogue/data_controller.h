#pragma once
#include <functional>
#include <string>

#include "catalogue/level_info.h"

namespace vx {

class LevelItem;

/// Reads level definitions ("Files/Levels_W{w}_E{e}") on request; nothing is cached.
/// One instance, made on first use.
class DataController {
 public:
  /// Shows the critical error for a level whose definition cannot be loaded (the menu manager
  /// sets it: ShowCriticalLoadingLevelError).
  using CriticalErrorHandler = std::function<void(const vx::LevelItem& level)>;

  static DataController& Instance();
  /// Drops the instance and the critical-error handler.
  static void ResetForTesting();
  /// Replaces the critical-error handler; an empty one means only the log line.
  static void SetCriticalErrorHandler(CriticalErrorHandler handler);
  /// Hands a level that cannot be played (a table or ball resource that cannot be built) to the
  /// critical-error handler.
  static void ReportCriticalError(const vx::LevelItem& level);

  /// A fresh definition of the level. When it cannot be loaded, the error is logged and handed
  /// to the critical-error handler; the definition is returned all the same.
  LevelInfo GetLevelInfo(const vx::LevelItem& level);
  /// Fills the definition from its episode's file (world 1, episode 1, level 1 when the episode
  /// has no file). False on any failure; fields set before the failure keep their new values.
  bool LoadLevelInfo(LevelInfo& levelInfo);

  /// "Files/Levels_W{world}_E{episode}".
  static std::string ResourcePath(int world, int episode);

 private:
  DataController() = default;
};

}  // namespace vx
