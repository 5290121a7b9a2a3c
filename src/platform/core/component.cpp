/*
 * Turns a component's enabled flag and stage wishes into engine state: each setter changes its own
 * member first and then tells the engine, which keeps the lists of what runs.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace vx {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ != nullptr) {
    owner_->engine().StructureChanged();
    owner_->PropagateActivation();
  }
}

bool Component::IsActiveAndEnabled() const {
  return owner_ != nullptr && enabled_ && !IsDestroying() && !owner_->IsDestroying() && owner_->activeInHierarchy();
}

void Component::WantUpdate(bool on) {
  wanted_ = on ? (wanted_ | kUpdate) : (wanted_ & ~kUpdate);
  SyncStages();
}
void Component::WantLateUpdate(bool on) {
  wanted_ = on ? (wanted_ | kLateUpdate) : (wanted_ & ~kLateUpdate);
  SyncStages();
}
void Component::WantFixedUpdate(bool on) {
  wanted_ = on ? (wanted_ | kFixedUpdate) : (wanted_ & ~kFixedUpdate);
  SyncStages();
}

void Component::SyncStages() {
  // A component that is not running registers for no stage, but wanted_ keeps its wishes, and
  // Engine::SetRunning registers them once it runs.
  if (owner_ != nullptr) owner_->engine().Register(*this, running_ ? wanted_ : 0);
}

}  // namespace vx
