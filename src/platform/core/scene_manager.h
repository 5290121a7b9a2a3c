#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event_list.h"

namespace vx {

class Engine;

/// A scene load under way, as the caller sees it.
struct SceneLoadOperation {
  std::string scene;
  float progress = 0;  // 0 to 0.9 while loading, 1 when the new scene is active
  bool isDone = false;
  bool failed = false;
};

/// Scenes by name ("MainScene" is the resource "Scenes/MainScene"). A load runs over several
/// frames: read, build, then switch, which destroys every object of the previous scenes except
/// those kept across loads, wakes the new ones and raises OnSceneLoaded.
class SceneManager {
 public:
  static constexpr int kPersistentScene = -1;

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  /// Starts loading; a second request while one runs replaces it.
  std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(std::string_view name);
  /// Loads within the call (tests and tools); false when the scene cannot be built.
  bool LoadScene(std::string_view name);

  const std::string& activeSceneName() const { return active_name_; }
  int activeHandle() const { return active_handle_; }
  bool IsLoading() const { return pending_ != nullptr; }
  /// The scene being built but not yet switched to (its objects sleep, hidden from lookups); 0 when none.
  int loadingHandle() const;

  /// Raised after each load with the scene's name, once its objects are awake.
  EventList<const std::string&> OnSceneLoaded;
  /// Raised with the scene's name when a load fails (missing, not JSON, cannot be built); not
  /// when a later request replaced it.
  EventList<const std::string&> OnSceneLoadFailed;

  /// Advances a load under way; called by the engine once a frame.
  void Tick();

 private:
  struct Pending;
  bool Switch(Pending& pending);

  Engine& engine_;
  std::string active_name_;
  int active_handle_ = 0;
  int next_handle_ = 1;
  std::shared_ptr<Pending> pending_;
};

}  // namespace vx
