#pragma once
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace vx {

/// The single-instance habit of the game's classes: a static `Instance` that a component claims
/// when it is created. Managers survive scene loads; a later duplicate destroys its own object at
/// once and must do nothing else. Per-level objects just set the instance; it clears by itself
/// when they are destroyed.
template <class T>
class SingleInstance {
 public:
  static T* Instance() { return instance_.get(); }

 protected:
  /// For managers, first thing in Awake: false when another instance exists already (this
  /// object is then being destroyed and the caller returns at once).
  static bool ClaimManagerInstance(T* self) {
    if (instance_ && instance_.get() != self) {
      self->engine().Destroy(&self->gameObject());
      return false;
    }
    instance_ = self;
    self->engine().KeepAcrossSceneLoads(&self->gameObject());
    return true;
  }
  /// For per-level objects: the newest one is the instance.
  static void ClaimSceneInstance(T* self) { instance_ = self; }

 private:
  static inline Ref<T> instance_;
};

}  // namespace vx
