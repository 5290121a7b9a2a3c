#pragma once
// The engine: owns the objects of the running game and runs the frame.
// Sections: objects, lookups, systems and services, the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine_system.h"
#include "platform/core/event_list.h"
#include "platform/core/game_object.h"
#include "platform/core/game_time.h"
#include "platform/core/scheduler.h"

namespace vx {

class SceneManager;
class Device;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this run (the last one created and not yet destroyed).
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- objects ---------------------------------------------------------------------------------
  /// A new active object in the active scene, optionally under a parent.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Deferred: the object (with its descendants) is dead for the game at once and deleted at the
  /// end of the frame, after OnDisable and OnDestroy.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Deletes now; only for the engine's own bookkeeping (scene unloads, failed loads).
  void DestroyImmediate(GameObject* object);
  /// The object survives later scene loads (moves to the root if it has a parent).
  void KeepAcrossSceneLoads(GameObject* object);

  // --- lookups ---------------------------------------------------------------------------------
  /// Live objects in creation order (roots and children alike).
  std::vector<GameObject*> Objects(bool include_inactive = true) const;
  std::vector<GameObject*> RootObjects() const;
  /// First active object so named, or reached by a '/' path from a root.
  GameObject* Find(std::string_view name_or_path) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  /// The scans below are kept between calls and made again only after the objects changed
  /// (StructureVersion): the renderer, the interface and the physics ask for them every frame.
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    const std::vector<void*>& found = TypeScan<T>(include_inactive);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    const std::vector<void*>& found = TypeScan<T>(include_inactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* t : found) out.push_back(static_cast<T*>(t));
    return out;
  }
  /// Counts every change to which objects live, their activity, parents, order, components and
  /// their enabled flags: caches of scene scans compare it to know they still hold.
  std::uint64_t StructureVersion() const { return structure_version_; }
  void StructureChanged() { ++structure_version_; }

  // --- systems and services --------------------------------------------------------------------
  GameTime& time() { return time_; }
  /// Sets the clock between frames (replays); the scheduler's now follows it.
  void RestoreClock(const GameTime::Clock& clock);
  Scheduler& scheduler() { return scheduler_; }
  ComponentRegistry& registry() { return registry_; }
  SceneManager& scenes() { return *scenes_; }
  /// The device the game runs on; the null device until the program sets one.
  Device& device() { return device_ ? *device_ : *null_device_; }
  void SetDevice(Device* device) { device_ = device; }

  /// The system of type S, created (S(Engine&)) on first use.
  template <class S>
  S& System() {
    auto it = system_index_.find(typeid(S));
    if (it != system_index_.end()) return static_cast<S&>(*systems_[it->second]);
    systems_.push_back(std::make_unique<S>(*this));
    system_index_[typeid(S)] = systems_.size() - 1;
    return static_cast<S&>(*systems_.back());
  }
  template <class S>
  S* FindSystem() const {
    auto it = system_index_.find(typeid(S));
    return it == system_index_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
  }

  /// Asks the main loop to end after this frame with the given exit status.
  void Quit(int status = 0) {
    quit_requested_ = true;
    exit_status_ = status;
  }
  bool quitRequested() const { return quit_requested_; }
  int exitStatus() const { return exit_status_; }

  /// The application's pause of the lifecycle: the page (or the app) hidden, then shown again.
  /// The device tells it; the game pauses a level being played and the sound goes quiet.
  void SetApplicationPaused(bool paused) {
    if (paused == application_paused_) return;
    application_paused_ = paused;
    OnApplicationPause.Raise(paused);
  }
  bool applicationPaused() const { return application_paused_; }
  /// Raised with true when the application goes to the background, false when it comes back.
  EventList<bool> OnApplicationPause;

  // --- the frame -------------------------------------------------------------------------------
  /// One frame: input, update, fixed steps (with physics), scheduler, late update,
  /// end-of-frame work, render, deferred destruction.
  void RunFrame(double real_delta_seconds);
  /// While set, each frame asks the source for its real duration instead of taking the device's
  /// (a replay watched in the running game falls frame for frame as it was recorded); the
  /// source's empty answer clears it, and that frame keeps the device's duration.
  using FrameSource = std::function<std::optional<double>()>;
  void SetFrameSource(FrameSource source) { frame_source_ = std::move(source); }
  bool HasFrameSource() const { return static_cast<bool>(frame_source_); }
  /// This frame runs in full but is not drawn (the frame source may ask it: a replay watched
  /// faster shows one frame in two or four). Every frame is drawn unless asked.
  void SkipDrawingThisFrame() { draw_this_frame_ = false; }
  /// Whether the last frame run was drawn (the window paces the frames it draws).
  bool lastFrameDrawn() const { return last_frame_drawn_; }
  /// Components added while suspended wait to awake until the count is back to 0 (loaders
  /// build a whole tree, bind its settings, then wake it).
  void SuspendAwake() { ++awake_suspended_; }
  void ResumeAwake() {
    if (awake_suspended_ > 0) --awake_suspended_;
  }
  /// Runs Awake, OnEnable (and queues Start) for the tree's components that are due them.
  void Wake(GameObject* root);

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  void WakeComponent(Component& c);
  void SetRunning(Component& c, bool running);
  void Register(Component& c, unsigned stages);
  void RunStage(std::vector<Component*>& list, void (Component::*stage)());
  void RunPendingStarts();
  void DestroyPending();
  void DeleteObject(GameObject* object);
  void MarkDestroying(GameObject& object);
  /// The components of type T on the live objects, as void* of T* (T may be an interface that
  /// is not a Component), remembered until the structure or the hidden loading scene changes.
  template <class T>
  const std::vector<void*>& TypeScan(bool include_inactive) const {
    ScanCache& cache = scan_cache_[{std::type_index(typeid(T)), include_inactive}];
    const int hidden = LoadingHandle();
    if (!cache.valid || cache.version != structure_version_ || cache.hidden != hidden) {
      cache.found.clear();
      for (auto* o : Objects(include_inactive))
        for (T* t : o->GetComponents<T>()) cache.found.push_back(static_cast<void*>(t));
      cache.version = structure_version_;
      cache.hidden = hidden;
      cache.valid = true;
    }
    return cache.found;
  }
  int LoadingHandle() const;
  struct ScanCache {
    std::vector<void*> found;
    std::uint64_t version = 0;
    int hidden = 0;
    bool valid = false;
  };
  struct ScanKeyHash {
    size_t operator()(const std::pair<std::type_index, bool>& k) const { return k.first.hash_code() * 2 + k.second; }
  };

  GameTime time_;
  Scheduler scheduler_;
  ComponentRegistry registry_;
  std::unique_ptr<SceneManager> scenes_;
  Device* device_ = nullptr;
  std::unique_ptr<Device> null_device_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, size_t> system_index_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updaters_, late_updaters_, fixed_updaters_, pending_starts_;
  std::vector<GameObject*> pending_object_destroys_;
  std::vector<Component*> pending_component_destroys_;
  int awake_suspended_ = 0;
  bool in_teardown_ = false;
  bool quit_requested_ = false;
  bool application_paused_ = false;
  FrameSource frame_source_;
  bool draw_this_frame_ = true, last_frame_drawn_ = true;
  int exit_status_ = 0;
  Engine* previous_current_ = nullptr;
  std::uint64_t structure_version_ = 1;
  mutable std::unordered_map<std::pair<std::type_index, bool>, ScanCache, ScanKeyHash> scan_cache_;
};

}  // namespace vx
